// The checks around a join on the fake platform: the question about a
// missing part before the save dialog, the output volume's limits before the
// output is opened, and the checksum check after "Joining finished".
#include "unit/join/JoinFixture.h"

namespace tess::testing_join {
namespace {

using platform::HashKind;

constexpr std::uint64_t kGiB = 1ull << 30;
const std::string kDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string kWrongDigest = "ffb0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* kVideo = "/out/video.mkv";

class ChecksTest : public JoinTest {
protected:
    ChecksTest() { Input("/in").kind = platform::FileKind::Directory; }

    // Two parts of video.mkv and a checksum file of `name` and `text` beside them.
    void PartsWith(const std::string& name, const std::string& text)
    {
        Input("/in/video.mkv.001", Bytes(3000, 'a'));
        Input("/in/video.mkv.002", Bytes(2000, 'k'));
        Input("/in/" + name, text);
        List({"/in/video.mkv.001", "/in/video.mkv.002"});
    }
    // Ticks until the join has ended and the check, if any, has begun.
    void RunJoin()
    {
        for (int i = 0; i < 10'000 && form.Join.ActiveProgressForm; ++i)
            platform.Tick();
        ASSERT_EQ(form.Join.ActiveProgressForm, nullptr);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : platform.messages)
            texts.push_back(message.Text());
        return texts;
    }
};

TEST_F(ChecksTest, AMissingPartIsAskedAboutBeforeTheSaveDialog)
{
    Input("/in/video.mkv.001", "A");
    Input("/in/video.mkv.002", "B");
    Input("/in/video.mkv.004", "D");
    List({"/in/video.mkv.001", "/in/video.mkv.002", "/in/video.mkv.004"});

    platform.answers = {Answer::No};
    SaveAs();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(LastText(), "\"video.mkv.003\" seems to be missing from the numbered parts in the list.\nJoin anyway?");
    EXPECT_EQ(LastCaption(), "Tessaline");
    EXPECT_EQ(LastFlags(), MessageStyle::YesNo | MessageStyle::DefaultSecond);
    EXPECT_EQ(platform.saveDialogsCreated, 0) << "No returns to the list";
    EXPECT_EQ(platform.saveAnswers.size(), 1u);
    EXPECT_EQ(form.Joining, 0);

    platform.answers = {Answer::Yes};
    form.OnSaveAs();
    EXPECT_EQ(platform.saveDialogsCreated, 1) << "Yes goes on to the save dialog";
    ASSERT_EQ(form.Joining, 1);
    RunToEnd();
    EXPECT_EQ(Output(), "ABD");
    EXPECT_TRUE(platform.unexpectedMessages.empty());
}

TEST_F(ChecksTest, AWholeSequenceOrNoneAsksNothing)
{
    Input("/in/video.mkv.002", "B");
    Input("/in/video.mkv.001", "A");
    Input("/in/notes.txt", "N");
    for (auto list : {std::initializer_list<std::string>{"/in/video.mkv.001", "/in/video.mkv.002"},
                      std::initializer_list<std::string>{"/in/video.mkv.002", "/in/notes.txt"}}) {
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files = platform.files;
        for (const auto& name : list)
            fresh.mainWindow->list.items.push_back(Wide(name));
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        EXPECT_TRUE(fresh.messages.empty()) << fresh.messages.front().Text();
        EXPECT_EQ(window.Joining, 1);
    }
}

TEST_F(ChecksTest, AnOutputBeyondTheFileSystemsLimitIsRefusedAndLeftUntouched)
{
    Input("/in/a.bin").reportedSize = 3 * kGiB;
    Input("/in/b.bin").reportedSize = 2 * kGiB;
    Input(kOut, "OLD");
    List({"/in/a.bin", "/in/b.bin"});
    platform.checks.volume = {100 * kGiB, 4 * kGiB - 1};
    platform.answers = {Answer::Yes};
    SaveAs();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"File already exists. Overwrite?",
                                                 "The output's drive cannot hold a file of 5.4 GB (its file system "
                                                 "allows at most 4.3 GB).\nChoose another output file."}));
    EXPECT_EQ(LastCaption(), "Tessaline - Error");
    EXPECT_EQ(LastFlags(), MessageStyle::IconError);
    EXPECT_EQ(Output(), "OLD");
    EXPECT_EQ(platform.files.OpenHandles(), 0);
    EXPECT_EQ(form.Joining, 0);
    EXPECT_EQ(Utf8(platform.checks.volumeQueries.at(0)), kOut);
}

TEST_F(ChecksTest, TooLittleFreeSpaceAsks)
{
    struct Case {
        const char* what;
        std::optional<std::uint64_t> free;
        std::string existing;      // the output file that the join replaces
        std::optional<int> answer; // nullopt: nothing asked
        bool joins;
    };
    const Case cases[] = {
        {"short, No", 1'500, "", Answer::No, false},
        {"short, Yes", 1'500, "", Answer::Yes, true},
        {"free space unknown", std::nullopt, "", std::nullopt, true},
        // The old file goes only once the new one is whole: it makes no room.
        {"a replaced file still asks", 1'500, std::string(600, 'x'), Answer::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.AddFile(u"/in/a.bin", Bytes(1'200));
        fresh.files.AddFile(u"/in/b.bin", Bytes(900));
        if (!c.existing.empty()) {
            fresh.files.AddFile(Wide(kOut), c.existing);
            fresh.answers.push_back(Answer::Yes); // overwrite
        }
        if (c.answer)
            fresh.answers.push_back(*c.answer);
        fresh.checks.volume.freeBytes = c.free;
        fresh.mainWindow->list.items = {u"/in/a.bin", u"/in/b.bin"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        EXPECT_EQ(window.Joining, c.joins ? 1 : 0);
        EXPECT_TRUE(fresh.unexpectedMessages.empty());
        EXPECT_TRUE(fresh.answers.empty()) << "a question was not asked";
        if (c.answer) {
            EXPECT_EQ(fresh.messages.back().Text(),
                      "The join needs 2.1 kB, but only 1.5 kB is free on the output's drive.\nJoin anyway?");
            EXPECT_EQ(fresh.messages.back().Caption(), "Tessaline");
            EXPECT_EQ(fresh.messages.back().flags, MessageStyle::YesNo | MessageStyle::DefaultSecond);
        }
        if (!c.joins) {
            EXPECT_EQ(fresh.files.Status(Wide(kOut)).kind, platform::FileKind::Missing) << "never created";
        }
    }
}

TEST_F(ChecksTest, TheCheckShowsAMatchOrAMismatch)
{
    for (bool matches : {true, false}) {
        SCOPED_TRACE(matches ? "match" : "mismatch");
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.AddFile(u"/in").kind = platform::FileKind::Directory;
        fresh.files.AddFile(u"/in/video.mkv.001", "AAA");
        fresh.files.AddFile(u"/in/video.mkv.002", "BB");
        fresh.files.AddFile(u"/in/video.mkv.sha256", kDigest + "  video.mkv\r\n");
        fresh.checks.digests[{Wide(kVideo), HashKind::Sha256}] = matches ? kDigest : kWrongDigest;
        fresh.mainWindow->list.items = {u"/in/video.mkv.001", u"/in/video.mkv.002"};
        fresh.saveAnswers.push_back(Wide(kVideo));
        window.OnSaveAs();
        fresh.TickUntilStopped(10'000);
        ASSERT_EQ(fresh.messages.size(), 2u);
        EXPECT_EQ(fresh.messages[0].Text().substr(0, 16), "Joining finished");
        if (matches) {
            EXPECT_EQ(fresh.messages[1].Text(), "The output matches its checksum (SHA-256 in video.mkv.sha256).");
            EXPECT_EQ(fresh.messages[1].Caption(), "Info");
            EXPECT_EQ(fresh.messages[1].flags, MessageStyle::Ok);
        } else {
            EXPECT_EQ(fresh.messages[1].Text(), "The output does not match its checksum (SHA-256 in "
                                                "video.mkv.sha256).\nA part may be damaged, missing or out of order.");
            EXPECT_EQ(fresh.messages[1].Caption(), "Tessaline - Error");
            EXPECT_EQ(fresh.messages[1].flags, MessageStyle::IconError);
        }
        EXPECT_EQ(fresh.files.Contents(Wide(kVideo)), "AAABB");
        EXPECT_EQ(window.Joining, 0);
        EXPECT_EQ(window.ProgressForm, nullptr);
        EXPECT_EQ(fresh.checks.hashesAlive, 0);
        EXPECT_FALSE(fresh.progressRecords.back()->alive);
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
    }
}

TEST_F(ChecksTest, TheCheckKeepsTheGatesOfAJoinShowsProgressAndCanBeCancelled)
{
    PartsWith("video.mkv.sha256", kDigest + "  video.mkv\n");
    platform.checks.digests[{Wide(kVideo), HashKind::Sha256}] = kDigest;
    platform.checks.bytesPerPoll = 1000;
    SaveAs(kVideo);
    RunJoin();
    ASSERT_NE(form.Check, nullptr);
    ASSERT_EQ(platform.checks.hashesStarted.size(), 1u);
    EXPECT_EQ(platform.checks.hashSources, std::vector<platform::HashSource>{platform::HashSource::Device})
        << "the output is read back from the device";
    EXPECT_EQ(form.Joining, 0) << "the check has a gate of its own";
    EXPECT_EQ(form.JoinOwner.Checking, 1);
    ASSERT_NE(form.ProgressForm, nullptr);
    fake::FakeProgressWindow& window = *platform.progressWindow;
    EXPECT_TRUE(window.record.visible);
    EXPECT_EQ(Utf8(window.labels[0].Caption()), "Verifying");

    platform.Tick();
    platform.Tick();
    EXPECT_EQ(window.bar.Position(), 400) << "2,000 of 5,000 bytes";
    EXPECT_EQ(Utf8(window.labels[1].Caption()), "40%");

    ExpectWindowsGated();

    window.events.OnCancel();
    platform.TickUntilStopped(100);
    EXPECT_EQ(platform.messages.size(), 1u) << "a cancelled check shows nothing";
    EXPECT_EQ(form.Joining, 0);
    EXPECT_EQ(form.JoinOwner.Checking, 0);
    EXPECT_EQ(platform.checks.hashesAlive, 0);
    EXPECT_FALSE(platform.progressRecords.back()->alive);
    EXPECT_TRUE(platform.unexpectedMessages.empty());
}

TEST_F(ChecksTest, ClosingTheCheckWindowStopsTheCheck)
{
    PartsWith("video.mkv.md5", "d41d8cd98f00b204e9800998ecf8427e  video.mkv\n");
    platform.checks.bytesPerPoll = 1;
    SaveAs(kVideo);
    RunJoin();
    bool canClose = true;
    platform.progressWindow->events.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << "the check closes its window itself";
    platform.TickUntilStopped(100);
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(form.Joining, 0);
    EXPECT_FALSE(platform.progressRecords.back()->alive);
}

TEST_F(ChecksTest, ASizeThatDiffersIsAMismatchWithoutHashing)
{
    PartsWith("video.mkv.crc", "filename=video.mkv\nsize=4999\ncrc32=0a0b0c0d\n");
    SaveAs(kVideo);
    RunToEnd();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(LastText(), "The output does not match its checksum (CRC-32 in video.mkv.crc).\nA part may be damaged, "
                          "missing or out of order.");
    EXPECT_TRUE(platform.checks.hashesStarted.empty());
    EXPECT_EQ(form.Joining, 0);
}

TEST_F(ChecksTest, NoChecksumChangesNothing)
{
    PartsWith("notes.txt", "no checksum here");
    SaveAs(kVideo);
    RunToEnd();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.timersCreated, 1);
    EXPECT_TRUE(platform.checks.hashesStarted.empty());
    ExpectReleased();
}

TEST_F(ChecksTest, ABrokenOrStoppedJoinIsNotChecked)
{
    PartsWith("video.mkv.sha256", kDigest + "  video.mkv\n");
    platform.files.failReadFrom[u"/in/video.mkv.002"] = 1;
    SaveAs(kVideo);
    RunToEnd();
    EXPECT_EQ(LastCaption(), "Tessaline - Error");
    EXPECT_TRUE(platform.checks.hashesStarted.empty());

    platform.files.failReadFrom.clear();
    platform.answers = {Answer::Yes}; // overwrite
    SaveAs(kVideo);
    platform.answers = {Answer::Yes}; // break
    platform.progressWindow->events.OnCancel();
    RunToEnd();
    EXPECT_EQ(LastText().substr(0, 23), "Joining broken by user ");
    EXPECT_TRUE(platform.checks.hashesStarted.empty());
}

} // namespace
} // namespace tess::testing_join
