// The output takes its name only when the join finished: every other end,
// whenever it comes, leaves a file of that name exactly as it was and no new
// file behind; and "Joining finished" shows only once the output is flushed
// and in place.
#include <functional>

#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

constexpr const char* kOld = "the file the user agreed to replace";
constexpr const char* kNothingSaved = ".\nNothing was saved, and any earlier file of that name is unchanged.";

struct End {
    const char* name;
    // Prepares the fault, if any, before Save As.
    std::function<void(FakePlatform&)> before;
    // Acts after the first tick, if at all.
    std::function<void(FakePlatform&, TForm1&)> during;
    std::string text; // the last box
    bool replaced;    // the output took the join's bytes
};

std::string WriteFailure(const std::string& reason)
{
    return "Joining stopped: cannot write the output file (" + reason + ")" + kNothingSaved;
}

// The file `name` written again with as many other bytes, as a download into
// a file of its final size writes it.
std::function<void(FakePlatform&, TForm1&)> RewrittenInPlace(const char16_t* name)
{
    return [name](FakePlatform& p, TForm1&) {
        fake::FakeFile& file = *p.files.Find(name);
        file.bytes = std::string(file.bytes.size(), 'X');
        ++file.modified;
    };
}

class OutputEndsTest : public JoinTest, public testing::WithParamInterface<End> {};

TEST_P(OutputEndsTest, OnlyAFinishedJoinReplacesTheOutput)
{
    const End& end = GetParam();
    Input("/in/a", "AAAA").updatable = false; // 65,535 bytes a tick
    Input("/in/b", "BBBB");
    List({"/in/a", "/in/b"});
    platform.files.AddFile(Wide(kOut), kOld);
    platform.answers = {Answer::Yes}; // overwrite
    if (end.before)
        end.before(platform);
    SaveAs();
    if (form.Joining) {
        platform.Tick();
        if (end.during)
            end.during(platform, form);
        RunToEnd();
    }
    EXPECT_EQ(LastText(), end.text);
    EXPECT_EQ(Output(), end.replaced ? "AAAABBBB" : kOld);
    EXPECT_TRUE(platform.files.pendingOutputs.empty()) << "a new output was left behind";
    EXPECT_EQ(platform.files.OpenHandles(), 0);
    EXPECT_EQ(form.Joining, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, OutputEndsTest,
    testing::Values(
        End{"Finished", {}, {}, "Joining finished (elapsed time: 0:0'00\").", true},
        End{"BrokenByUser",
            {},
            [](FakePlatform&, TForm1& form) { form.ProgressForm->CancelRequested = 1; },
            "Joining broken by user (elapsed time: 0:0'00\").",
            false},
        End{"WriteFailed",
            [](FakePlatform& p) { p.files.writeLimit = 6; },
            {},
            WriteFailure("No space left on device"),
            false},
        End{"ReadFailed",
            [](FakePlatform& p) { p.files.failReadFrom[u"/in/b"] = 1; },
            {},
            std::string("Joining stopped: cannot read \"/in/b\" (Input/output error)") + kNothingSaved,
            false},
        End{"InputGone",
            {},
            [](FakePlatform& p, TForm1&) { p.files.Remove(u"/in/b"); },
            std::string("Joining stopped: cannot open \"/in/b\"") + kNothingSaved,
            false},
        End{"InputGrew",
            {},
            [](FakePlatform& p, TForm1&) { p.files.Find(u"/in/b")->bytes = "BBBBB"; },
            std::string("Joining stopped: \"/in/b\" changed during the join") + kNothingSaved,
            false},
        End{"InputShrank",
            {},
            [](FakePlatform& p, TForm1&) { p.files.Find(u"/in/b")->bytes = "BBB"; },
            std::string("Joining stopped: \"/in/b\" changed during the join") + kNothingSaved,
            false},
        // Of the same size: a download into a file of its final size, written
        // while its turn comes or while it is read; another file put under
        // its name.
        End{"InputRewrittenBeforeItsTurn",
            {},
            RewrittenInPlace(u"/in/b"),
            std::string("Joining stopped: \"/in/b\" changed during the join") + kNothingSaved,
            false},
        // Two chunks, so that the rewrite comes between them.
        End{"InputRewrittenWhileRead",
            [](FakePlatform& p) { p.files.Find(u"/in/a")->bytes = std::string(100'000, 'A'); },
            RewrittenInPlace(u"/in/a"),
            std::string("Joining stopped: \"/in/a\" changed during the join") + kNothingSaved, false},
        End{"InputReplacedBeforeItsTurn",
            {},
            [](FakePlatform& p, TForm1&) {
                p.files.Remove(u"/in/b");
                p.files.AddFile(u"/in/b", "XXXX");
            },
            std::string("Joining stopped: \"/in/b\" changed during the join") + kNothingSaved,
            false},
        End{"FlushFailed",
            [](FakePlatform& p) { p.files.flushFailure = "Input/output error"; },
            {},
            WriteFailure("Input/output error"),
            false},
        End{"CloseFailed",
            [](FakePlatform& p) { p.files.closeFailure = "Disk quota exceeded"; },
            {},
            WriteFailure("Disk quota exceeded"),
            false},
        End{"RenameFailed",
            [](FakePlatform& p) { p.files.renameFailure = "Permission denied"; },
            {},
            WriteFailure("Permission denied"),
            false},
        End{"MetadataFailed",
            [](FakePlatform& p) { p.files.metadataFailure = "Operation not permitted"; },
            {},
            WriteFailure("Operation not permitted"),
            false},
        // After the rename nothing can be undone: the box says so.
        End{"FolderSyncFailed",
            [](FakePlatform& p) { p.files.folderSyncFailure = "Input/output error"; },
            {},
            "Joining finished, but the system could not confirm that the output file is safe on the disk "
            "(Input/output error).\nThe output file replaces any earlier file of that name, but it may be lost "
            "if the computer stops now.",
            true},
        // Only a move could replace the old file: the join says what it lost.
        End{"ReplacedByAMove",
            [](FakePlatform& p) { p.files.notKept = "security and streams"; },
            {},
            "The output file replaced the earlier file of that name, but could not keep its security and streams.",
            true},
        // Refused before the join: another program holds the old file.
        End{"InUse",
            [](FakePlatform& p) { p.files.inUse.push_back(Wide(kOut)); },
            {},
            std::string("\"") + kOut +
                "\" is in use by another program, which does not let it be replaced.\n"
                "Close it there, or choose another output file.",
            false},
        // Refused after the overwrite question: the join never starts.
        End{"ZeroTotal",
            [](FakePlatform& p) {
                p.files.Find(u"/in/a")->bytes.clear();
                p.files.Find(u"/in/b")->bytes.clear();
            },
            {},
            "The total size of merged files is zero.",
            false},
        End{"UnreadableInput",
            [](FakePlatform& p) { p.files.Find(u"/in/b")->readable = false; },
            {},
            "Cannot open \"/in/b\"\nFile is missing or wrong character with diacritics is in the name of the "
            "file.\nTry removing/substituting characters with diacritics.",
            false},
        End{"BeyondTheFileSizeLimit",
            [](FakePlatform& p) {
                p.checks.volume.fileSystem = platform::FileSystemKind::Fat;
                p.files.Find(u"/in/a")->reportedSize = 0xFFFF'FFFCull; // one byte beyond, with b's four
            },
            {},
            "The output's drive cannot hold a file of 4.294967296 GB (its file system allows at most 4.294967295 "
            "GB).\n"
            "Choose another output file.",
            false}),
    [](const testing::TestParamInfo<End>& end) { return std::string(end.param.name); });

// The flush comes before the rename, and both before "Joining finished"; a
// flush that fails puts nothing in place.
TEST_F(JoinTest, FinishedOnlyOnceTheOutputIsFlushedAndInPlace)
{
    struct Case {
        const char* what;
        std::optional<std::string> flushFailure;
        std::vector<std::string> stepsAtTheBox;
    };
    const Case cases[] = {
        {"marked, flushed, then put in place",
         std::nullopt,
         {"zone", "flush", "metadata", "close", "replace", "sync folder"}},
        {"the flush fails", "Input/output error", {"zone", "flush", "remove"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.AddFile(u"/in/a", "AAAA");
        fresh.mainWindow->list.items = {u"/in/a"};
        fresh.files.flushFailure = c.flushFailure;
        fresh.saveAnswers.push_back(Wide(kOut));
        std::vector<std::string> stepsAtTheBox;
        bool outputThereAtTheBox = false;
        fresh.onMessageBox = [&](const fake::MessageCall&) {
            stepsAtTheBox = fresh.files.outputSteps;
            outputThereAtTheBox = fresh.files.Find(Wide(kOut)) != nullptr;
        };
        window.OnSaveAs();
        RunProbe(fresh, window);
        fresh.TickUntilStopped(100);
        EXPECT_EQ(stepsAtTheBox, c.stepsAtTheBox);
        EXPECT_EQ(outputThereAtTheBox, !c.flushFailure);
    }
}

// A slow flush runs on the worker: the ticks meanwhile return to the event
// loop, and the join finishes only once it is back.
TEST_F(JoinTest, ASlowFlushLeavesTheWindowsAnswering)
{
    platform.holdWorkerTasks = true;
    Input("/in/a", "AAAA");
    List({"/in/a"});
    SaveAs();
    for (int tick = 0; tick < 20; ++tick) {
        platform.Tick();
        if (form.Join.State == TickState::Committing)
            break;
        platform.RunWorkerTask();
    }
    ASSERT_EQ(form.Join.State, TickState::Committing);
    ASSERT_NE(platform.worker->held, nullptr) << "the flush is not on the worker";
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(platform.Tick());
        EXPECT_EQ(form.Joining, 1);
        EXPECT_EQ(form.TickBusy, 0);
    }
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(OutputExists());
    ASSERT_TRUE(platform.RunWorkerTask());
    platform.Tick();
    // Sealed: the rename goes out as a step of its own, once a tick saw that
    // no break came meanwhile.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(OutputExists());
    ASSERT_TRUE(platform.RunWorkerTask());
    platform.Tick();
    EXPECT_EQ(LastText(), "Joining finished (elapsed time: 0:0'00\").");
    EXPECT_EQ(Output(), "AAAA");
    ExpectReleased();
}

// The join of "AAAA" into a file holding `old`, its replacement agreed to,
// with the worker's tasks held until the test runs them.
void HeldJoinOver(FakePlatform& fresh, const char* old)
{
    fresh.holdWorkerTasks = true;
    fresh.files.AddFile(u"/in/a", "AAAA");
    fresh.files.AddFile(Wide(kOut), old);
    fresh.mainWindow->list.items = {u"/in/a"};
    fresh.saveAnswers.push_back(Wide(kOut));
    fresh.answers = {Answer::Yes}; // overwrite
}

// The tick that takes in the last bytes hands the output out to be sealed
// and shows the bytes: the device flushes while the windows paint. A break
// confirmed while the last step was out hands out no seal: the join is
// broken, and the file of that name stays as it was.
TEST_F(JoinTest, TheTickOfTheLastBytesHandsOutTheSealAndShowsThem)
{
    const struct {
        const char* what;
        bool breakDuringTheStep;
        int startsAfterTheTick; // the probe, the step, then the seal
        TickState state;
        int position;
        const char* percent;
    } cases[] = {
        {"no break", false, 3, TickState::Committing, 1000, "100%"},
        {"a break confirmed meanwhile", true, 2, TickState::Opening, 1000, "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        HeldJoinOver(fresh, kOld);
        window.OnSaveAs();
        RunProbe(fresh, window);
        ASSERT_EQ(window.Join.State, TickState::Opening);
        fresh.Tick(); // the one step goes out
        ASSERT_EQ(fresh.worker->starts, 2);
        ProgressWindow& progress = *window.ProgressForm;
        if (c.breakDuringTheStep) {
            fresh.answers = {Answer::Yes};
            window.ProgressForm->OnCancel();
        }
        ASSERT_TRUE(fresh.RunWorkerTask());
        const std::size_t boxes = fresh.messages.size(); // the overwrite question's
        fresh.Tick();
        EXPECT_EQ(fresh.worker->starts, c.startsAfterTheTick);
        EXPECT_EQ(window.Join.State, c.state);
        if (!c.breakDuringTheStep) {
            EXPECT_NE(fresh.worker->held, nullptr) << "the seal is not on the worker";
            EXPECT_EQ(progress.ProgressBar1.Position(), c.position);
            EXPECT_EQ(fake::Utf8(progress.Label2.Caption()), c.percent);
            EXPECT_EQ(fresh.messages.size(), boxes) << "an end before the output was in place";
            fresh.holdWorkerTasks = false;
            fresh.RunWorkerTask();
            fresh.TickUntilStopped(10);
        }
        ASSERT_FALSE(fresh.messages.empty());
        EXPECT_EQ(fake::Utf8(fresh.messages.back().text), c.breakDuringTheStep
                                                              ? "Joining broken by user (elapsed time: 0:0'00\")."
                                                              : "Joining finished (elapsed time: 0:0'00\").");
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), c.breakDuringTheStep ? kOld : "AAAA");
        EXPECT_TRUE(fresh.files.pendingOutputs.empty()) << "a new output was left behind";
        EXPECT_EQ(window.Joining, 0);
    }
}

// Escape at 100 % while a slow device takes the flush, and Yes: the join is
// broken, and the file of that name stays as it was. Once the rename went
// out, the break comes too late and the join finishes.
TEST_F(JoinTest, ABreakConfirmedDuringTheFlushKeepsTheOldFile)
{
    const struct {
        const char* what;
        int tasksBeforeTheBreak; // the seal is the first
        const char* text;
        const char* output;
    } cases[] = {
        {"during the flush", 0, "Joining broken by user (elapsed time: 0:0'00\").", "the old file"},
        {"during the rename", 1, "Joining finished (elapsed time: 0:0'00\").", "AAAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        HeldJoinOver(fresh, "the old file");
        window.OnSaveAs();
        for (int tick = 0; tick < 20; ++tick) {
            fresh.Tick();
            if (window.Join.State == TickState::Committing)
                break;
            fresh.RunWorkerTask();
        }
        ASSERT_TRUE(window.Join.State == TickState::Committing);
        for (int task = 0; task < c.tasksBeforeTheBreak; ++task) {
            ASSERT_TRUE(fresh.RunWorkerTask());
            fresh.Tick();
        }
        ASSERT_NE(fresh.worker->held, nullptr);
        fresh.answers = {Answer::Yes};
        window.ProgressForm->OnCancel();
        fresh.RunWorkerTask();
        fresh.TickUntilStopped(10);
        ASSERT_FALSE(fresh.messages.empty());
        EXPECT_EQ(fake::Utf8(fresh.messages.back().text), c.text);
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), c.output);
        EXPECT_TRUE(fresh.files.pendingOutputs.empty()) << "a new output was left behind";
        EXPECT_EQ(window.Joining, 0);
    }
}

} // namespace
} // namespace tess::testing_join
