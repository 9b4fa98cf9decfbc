#include "JoinFixture.h"
#include "common/DirectoryMemory.h"
#include "common/Unit3.h"

namespace tess::testing_join {
namespace {

class SetupTest : public JoinTest {
protected:
    // The inputs are created but not listed. A test has to call `List` itself, and one that does
    // not starts with an empty list.
    SetupTest()
    {
        Input("/in/a", "AAA");
        Input("/in/b", "BB");
    }
    std::optional<WideString> RememberedOutputDir() { return platform.settings.ReadDefault(AnsiToWide(kOutputDirKey)); }
    // Nothing of a join was started.
    void ExpectNoJoin()
    {
        EXPECT_EQ(form.Joining, 0);
        // Holds only on a platform that has not launched a join yet, because the timer is created
        // once and kept for later joins.
        EXPECT_EQ(platform.timersCreated, 0);
        EXPECT_TRUE(platform.progressRecords.empty());
        EXPECT_EQ(platform.saveDialogsAlive, 0);
    }
};

TEST_F(SetupTest, RefusedSilentlyWhileAJoinRuns)
{
    List({"/in/a"});
    // Set by hand, with no join behind it: the flag alone must make Save As return before it
    // creates a dialog or touches the output.
    form.Joining = 1;
    SaveAs();
    EXPECT_EQ(platform.saveDialogsCreated, 0);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.files.Find(Wide(kOut)), nullptr);
}

TEST_F(SetupTest, EmptyListIsReportedWithoutADialog)
{
    SaveAs();
    EXPECT_EQ(LastText(), "Empty file list.");
    EXPECT_EQ(LastCaption(), "Tessaline - Error");
    EXPECT_EQ(LastFlags(), MessageStyle::Ok);
    EXPECT_EQ(platform.saveDialogsCreated, 0);
    ExpectNoJoin();
}

TEST_F(SetupTest, DialogStartsInTheRememberedFolderAndRemembersTheNewOne)
{
    struct Case {
        std::string remembered, output, stored;
    };
    // `stored` is the output path up to and including its last separator: "/home/u/out.bin" gives
    // "/home/u/" and "/out.bin" gives "/". Without a separator the empty folder is stored as well
    // and replaces "/last/".
    const Case cases[] = {
        {"/last/", "/home/u/out.bin", "/home/u/"},
        {"", "/out.bin", "/"},
        {"/last/", "out.bin", ""}, // no separator: an empty folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        FakePlatform fresh;
        fresh.files.AddFile(u"/in/a", "AAA");
        TForm1 window(fresh);
        // The dialog takes its starting folder from this field; the settings of the new platform
        // are not filled in here.
        window.OutputDir = Wide(c.remembered);
        fresh.mainWindow->list.items = {u"/in/a"};
        fresh.saveAnswers.push_back(Wide(c.output));
        window.OnSaveAs();
        EXPECT_EQ(Utf8(fresh.saveDialogInitialDirs.at(0)), c.remembered);
        EXPECT_EQ(Utf8(window.OutputPath), c.output);
        EXPECT_EQ(Utf8(window.OutputDir), c.stored);
        EXPECT_EQ(fresh.settings.ReadDefault(AnsiToWide(kOutputDirKey)), Wide(c.stored));
        EXPECT_EQ(window.Joining, 1);
    }
}

TEST_F(SetupTest, OverwriteQuestionLoopsOnNoAndCancelChangesNothing)
{
    struct Case {
        const char* what;
        std::vector<std::optional<std::string>> names; // nullopt: the dialog is cancelled
        std::deque<int> answers;
        bool launched;
        const char* output;
    };
    // Each name answers one showing of the dialog, and each answer one overwrite question. "no,
    // no, then yes" therefore needs three of both, while "no, then a new name" needs two names but
    // one answer, since "/out/new" does not exist and raises no question.
    const Case cases[] = {
        {"cancel the dialog", {std::nullopt}, {}, false, nullptr},
        {"cancel the question", {"/out/old1"}, {Answer::Cancel}, false, nullptr},
        {"no, then cancel the dialog", {"/out/old1", std::nullopt}, {Answer::No}, false, nullptr},
        {"no, no, then yes",
         {"/out/old1", "/out/old2", "/out/old1"},
         {Answer::No, Answer::No, Answer::Yes},
         true,
         "/out/old1"},
        {"no, then a new name", {"/out/old1", "/out/new"}, {Answer::No}, true, "/out/new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        fresh.files.AddFile(u"/in/a", "AAA");
        fresh.files.AddFile(u"/out/old1", "keep1");
        fresh.files.AddFile(u"/out/old2", "keep2");
        TForm1 window(fresh);
        // A folder that no case picks, so that a change to it shows up below.
        window.OutputDir = u"/before/";
        fresh.mainWindow->list.items = {u"/in/a"};
        for (const auto& name : c.names)
            fresh.saveAnswers.push_back(name ? std::optional(Wide(*name)) : std::nullopt);
        fresh.answers = c.answers;
        window.OnSaveAs();

        EXPECT_EQ(fresh.saveDialogsCreated, 1) << "the same dialog is shown again";
        EXPECT_EQ(fresh.saveDialogInitialDirs.size(), c.names.size());
        EXPECT_EQ(fresh.saveDialogsAlive, 0);
        // A leftover answer would mean that fewer overwrite questions were asked than the case
        // expects.
        EXPECT_TRUE(fresh.answers.empty());
        for (const auto& box : fresh.messages) {
            EXPECT_EQ(box.Text(), "File already exists. Overwrite?");
            EXPECT_EQ(box.Caption(), "Tessaline");
            EXPECT_EQ(box.flags, MessageStyle::YesNoCancel);
        }
        EXPECT_EQ(window.Joining, c.launched ? 1 : 0);
        if (c.launched) {
            EXPECT_EQ(Utf8(window.OutputPath), c.output);
            EXPECT_EQ(window.OutputDir, u"/out/");
        } else {
            // Still empty even where "/out/old1" was picked and then refused: a picked name
            // becomes the output path only once the overwrite question is settled.
            EXPECT_TRUE(window.OutputPath.empty());
            EXPECT_EQ(window.OutputDir, u"/before/");
            EXPECT_TRUE(fresh.settings.values.empty());
            // Opening the output empties it, so intact contents show that no file was opened
            // before the user agreed.
            EXPECT_EQ(fresh.files.Contents(u"/out/old1"), "keep1");
            EXPECT_EQ(fresh.files.Contents(u"/out/old2"), "keep2");
            EXPECT_EQ(fresh.files.Find(u"/out/new"), nullptr);
        }
    }
}

TEST_F(SetupTest, AnOutputThatCannotBeOpenedIsReportedAfterItsFolderIsRemembered)
{
    struct Case {
        const char* what;
        platform::FileKind kind;
        bool updatable;
    };
    // The directory and the FIFO are marked updatable, so it is their kind that must be refused
    // and not a missing permission.
    const Case cases[] = {
        {"read-only file", platform::FileKind::Regular, false},
        {"directory", platform::FileKind::Directory, true},
        {"FIFO or socket", platform::FileKind::Other, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        fresh.files.AddFile(u"/in/a", "AAA");
        // The output already exists, so the overwrite question is `messages[0]` and the error
        // `messages[1]`.
        auto& out = fresh.files.AddFile(u"/dst/out", "old");
        out.kind = c.kind;
        out.updatable = c.updatable;
        TForm1 window(fresh);
        fresh.mainWindow->list.items = {u"/in/a"};
        fresh.saveAnswers.push_back(u"/dst/out");
        fresh.answers = {Answer::Yes};
        window.OnSaveAs();
        ASSERT_EQ(fresh.messages.size(), 2u);
        EXPECT_EQ(fresh.messages[1].Text(), "Cannot open output file.");
        EXPECT_EQ(fresh.messages[1].Caption(), "Error");
        EXPECT_EQ(fresh.messages[1].flags, MessageStyle::Ok);
        EXPECT_EQ(window.OutputDir, u"/dst/");
        EXPECT_EQ(fresh.settings.ReadDefault(AnsiToWide(kOutputDirKey)), u"/dst/");
        // The refused open must not have emptied the file.
        EXPECT_EQ(fresh.files.Contents(u"/dst/out"), "old");
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
        EXPECT_EQ(window.Joining, 0);
    }
}

TEST_F(SetupTest, TheFirstUnmeasurableInputIsReportedAndLogged)
{
    struct Case {
        const char* what;
        std::string name;
        platform::FileKind kind;
        bool exists, readable;
        std::string logged;
    };
    const Case cases[] = {
        {"missing", "/in/gone", platform::FileKind::Regular, false, true, "Cannot open \"/in/gone\""},
        {"unreadable", "/in/locked", platform::FileKind::Regular, true, false, "Cannot open \"/in/locked\""},
        {"directory", "/in/dir", platform::FileKind::Directory, true, true, "Cannot open \"/in/dir\""},
        {"FIFO", "/in/fifo", platform::FileKind::Other, true, true, "Cannot open \"/in/fifo\""},
        {"characters past 255", "/in/caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80", platform::FileKind::Regular, false,
         true, "Cannot open \"/in/caf\xE9 ???\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        fresh.files.AddFile(u"/in/a", "AAA");
        if (c.exists) {
            auto& file = fresh.files.AddFile(Wide(c.name));
            file.kind = c.kind;
            file.readable = c.readable;
        }
        TForm1 window(fresh);
        // Only the first failure is reported: the missing entry after it is not.
        fresh.mainWindow->list.items = {u"/in/a", Wide(c.name), u"/in/never"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].Text(),
                  "Cannot open \"" + c.name +
                      "\"\nFile is missing or wrong character with diacritics is in the name of the file.\n"
                      "Try removing/substituting characters with diacritics.");
        EXPECT_EQ(fresh.messages[0].Caption(), "Tessaline - Error");
        EXPECT_EQ(fresh.messages[0].flags, MessageStyle::IconError);
        EXPECT_EQ(fresh.files.wholeFiles.at("log.txt"), c.logged);
        EXPECT_EQ(fresh.files.Find(Wide(kOut)), nullptr) << "a refused join creates no output";
        EXPECT_TRUE(fresh.files.pendingOutputs.empty());
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
        EXPECT_EQ(window.Joining, 0);
    }
}

TEST_F(SetupTest, ALogThatCannotBeWrittenLeavesTheReport)
{
    platform.files.logWriteFails = true;
    List({"/in/a", "/in/gone"});
    SaveAs();
    // The failed log write must not add a second box to the report on the input.
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.files.wholeFiles.empty());
    ExpectNoJoin();
}

// log.txt in the current folder may be a file of the join itself: a listed
// input by that name, or a hard or symbolic link to an input or to the
// output. Writing the log would then replace the user's file, so the log is
// skipped and the report stands alone. Any other log.txt is replaced.
TEST_F(SetupTest, TheLogNeverReplacesAListedInputOrTheOutput)
{
    struct Case {
        const char* what;
        const char* linkedTo; // log.txt is another name of this file; nullptr: a file of its own
        bool listed;          // log.txt itself is in the list, before the missing input
        const char* after;    // what log.txt holds after the report
    };
    const Case cases[] = {
        {"an input named log.txt is listed", nullptr, true, "precious"},
        {"log.txt is a link to a listed input", "/in/a", false, "AAA"},
        // The output is replaced only by a join that finished.
        {"log.txt is a link to the output", kOut, false, "old output"},
        {"log.txt is a file of its own", nullptr, false, "Cannot open \"/in/gone\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        fresh.files.AddFile(u"/in/a", "AAA");
        fresh.files.AddFile(Wide(kOut), "old output");
        if (c.linkedTo)
            fresh.files.AddLink(u"log.txt", Wide(c.linkedTo));
        else
            fresh.files.AddFile(u"log.txt", "precious");
        TForm1 window(fresh);
        fresh.mainWindow->list.items = {u"/in/a", u"/in/gone"};
        if (c.listed)
            fresh.mainWindow->list.items.insert(fresh.mainWindow->list.items.begin(), u"log.txt");
        fresh.saveAnswers.push_back(Wide(kOut));
        fresh.answers = {Answer::Yes}; // overwrite the old output
        window.OnSaveAs();
        ASSERT_EQ(fresh.messages.size(), 2u);
        EXPECT_EQ(fresh.messages[1].Text(),
                  "Cannot open \"/in/gone\"\nFile is missing or wrong character with diacritics is in the name of the "
                  "file.\nTry removing/substituting characters with diacritics.");
        EXPECT_EQ(fresh.files.Contents(u"log.txt"), c.after);
        EXPECT_EQ(window.Joining, 0);
    }
}

TEST_F(SetupTest, ZeroBytesInAllIsRefused)
{
    Input("/in/empty1");
    Input("/in/empty2");
    List({"/in/empty1", "/in/empty2"});
    SaveAs();
    EXPECT_EQ(LastText(), "The total size of merged files is zero.");
    EXPECT_EQ(LastCaption(), "Tessaline - Error");
    EXPECT_EQ(LastFlags(), MessageStyle::Ok);
    EXPECT_EQ(platform.files.Find(Wide(kOut)), nullptr) << "a refused join creates no output";
    EXPECT_TRUE(platform.files.pendingOutputs.empty());
    EXPECT_EQ(platform.files.OpenHandles(), 0);
    ExpectNoJoin();
}

TEST_F(SetupTest, InputsOfFourGibibytesAndMoreAddTheirTrueSize)
{
    // 5 GiB is 5,368,709,120 bytes. A size cut to 32 bits would count as 1,073,741,824, so the
    // total below would come out 4 GiB short.
    Input("/in/sparse").reportedSize = 5ull << 30;
    List({"/in/a", "/in/sparse", "/in/b"});
    SaveAs();
    EXPECT_EQ(form.Join.TotalBytes, static_cast<double>((5ull << 30) + 5));
    EXPECT_EQ(form.Join.FileCounter, 0) << "reset by the launch";
}

TEST_F(SetupTest, LaunchLeavesTheStartingStateAndArmsOneTimer)
{
    List({"/in/a", "/in/b"});
    for (int join = 0; join < 2; ++join) {
        SCOPED_TRACE(join);
        platform.now = 0.25 + join * 0.1;
        if (join == 1)
            platform.answers = {Answer::Yes}; // overwrite the first join's output
        SaveAs();
        TForm2& progress = Progress();
        EXPECT_EQ(form.Join.ActiveProgressForm, &progress);
        EXPECT_EQ(progress.MainForm, &form);
        EXPECT_EQ(progress.ProgressBar1.Min(), 0);
        EXPECT_EQ(progress.ProgressBar1.Max(), 1000);
        EXPECT_EQ(progress.ProgressBar1.Position(), 0);
        EXPECT_EQ(progress.Label2.Caption(), u"0%");
        EXPECT_EQ(progress.Label4.Caption(), u"");
        EXPECT_EQ(platform.progressWindow->labels[1].repaints, 1);
        EXPECT_EQ(platform.progressWindow->labels[0].repaints, 1);
        EXPECT_TRUE(platform.progressRecords.back()->visible);
        EXPECT_EQ(progress.CancelRequested | progress.Minimized | progress.SkipRestore, 0);
        EXPECT_EQ(form.Joining, 1);
        EXPECT_EQ(form.TickBusy, 0);
        EXPECT_EQ(form.Join.StartTime, platform.now);
        EXPECT_EQ(form.Join.State, TickState::Opening);
        EXPECT_EQ(form.Join.ListCursor, 0);
        EXPECT_EQ(form.Join.DoneBytes, 0);
        EXPECT_EQ(form.Join.TotalBytes, 5);
        EXPECT_EQ(form.Join.JoinCancelled, 0);
        EXPECT_NE(form.Join.ChunkBuffer, nullptr);
        EXPECT_EQ(form.Join.TimerArmed, 1);
        EXPECT_EQ(platform.timersCreated, 1);
        EXPECT_TRUE(platform.timer->running);
        EXPECT_EQ(platform.timer->interval, 1);
        EXPECT_EQ(platform.files.OpenHandles(), 1); // the output only
        RunToEnd();
        EXPECT_EQ(Output(), "AAABB");
        EXPECT_EQ(platform.progressRecords.back()->alive, false);
    }
}

} // namespace
} // namespace tess::testing_join
