// The join with its chunks on the worker, held in flight until the test lets
// each one finish: one chunk at a time, the bar moved only by finished
// chunks, a break honoured after the chunk in flight, failures reported with
// the reason of the call that failed.
#include <utility>

#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

constexpr const char* kBroken = "Joining broken by user (elapsed time: 0:0'00\").";

class ChunkHandOffTest : public JoinTest {
protected:
    // Each read outlasts a step's time budget: a step moves one chunk.
    ChunkHandOffTest()
    {
        platform.holdWorkerTasks = true;
        platform.files.secondsPerCall = 1;
    }

    // Two inputs read 65,535 bytes a tick: A in two chunks, B in one.
    void ListTwoInputs()
    {
        Input("/in/a", Bytes(100'000, 'a')).updatable = false;
        Input("/in/b", Bytes(7, 'b')).updatable = false;
        List({"/in/a", "/in/b"});
    }
    // The steps (and the commit) handed to the worker: not the probe's
    // reads, which went to it first.
    int Starts() const { return platform.worker ? platform.worker->starts - 1 : 0; }
};

TEST_F(ChunkHandOffTest, OneChunkInFlightAndTheBarMovesOnlyWhenItHasFinished)
{
    ListTwoInputs();
    SaveAs();
    platform.Tick(); // the first step goes out: A is opened, its first chunk copied
    ASSERT_EQ(Starts(), 1);
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(platform.Tick());
        EXPECT_EQ(Starts(), 1) << "a second chunk went out while one was in flight";
        EXPECT_EQ(form.Join.DoneBytes, 0);
        EXPECT_EQ(Progress().ProgressBar1.Position(), 0);
        EXPECT_EQ(form.TickBusy, 0);
    }
    EXPECT_EQ(Written(), "");
    ASSERT_TRUE(platform.RunWorkerTask());
    EXPECT_EQ(Written(), Bytes(65'535, 'a')) << "the worker writes the chunk";
    EXPECT_EQ(form.Join.DoneBytes, 0) << "nothing counts before a tick takes the chunk in";
    platform.Tick();
    EXPECT_EQ(form.Join.DoneBytes, 65'535);
    EXPECT_EQ(form.Join.InputBytesRead, 65'535u);
    EXPECT_EQ(Progress().ProgressBar1.Position(), 655);
    EXPECT_EQ(Progress().Label2.Caption(), u"65%");
    EXPECT_EQ(Starts(), 1) << "the tick that takes a chunk in hands out no other";

    // The rest, letting each chunk finish after a tick that finds it in flight.
    int ticks = 0;
    while (form.Joining && ticks++ < 100) {
        platform.Tick();
        platform.Tick();
        platform.RunWorkerTask();
    }
    EXPECT_EQ(Output(), Bytes(100'000, 'a') + Bytes(7, 'b'));
    EXPECT_EQ(LastText(), "Joining finished (elapsed time: 0:0'00\").");
    // A: two chunks, the second a short one that reaches its size and so
    // its end; B: one chunk, its end and the list's; the output sealed, then
    // put in place.
    EXPECT_EQ(Starts(), 5);
    ExpectReleased();
}

// The question comes while a chunk is in flight; Yes stops the join after
// that chunk, with the chunk in the output; No lets the join run on.
TEST_F(ChunkHandOffTest, ABreakConfirmedWhileAChunkIsInFlightStopsAfterIt)
{
    struct Case {
        const char* what;
        int answer;
        std::string output;
        double doneBytes;
        const char* message;
    };
    // A broken join saves nothing, though its last chunk counts.
    const Case cases[] = {
        {"Yes: the chunk in flight is the last", Answer::Yes, "", 65'535, kBroken},
        {"No: the join runs on", Answer::No, Bytes(100'000, 'a') + Bytes(7, 'b'), 100'007,
         "Joining finished (elapsed time: 0:0'00\")."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        fresh.holdWorkerTasks = true;
        fresh.files.secondsPerCall = 1;
        TForm1 window(fresh);
        fresh.files.AddFile(u"/in/a", Bytes(100'000, 'a')).updatable = false;
        fresh.files.AddFile(u"/in/b", Bytes(7, 'b')).updatable = false;
        fresh.mainWindow->list.items = {u"/in/a", u"/in/b"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        fresh.Tick(); // the first step goes out: A opened, its first chunk
        fresh.answers = {c.answer};
        window.ProgressForm->OnCancel();
        ASSERT_EQ(fresh.messages.back().Text(), "Do you want to break joining?");
        fresh.Tick();
        EXPECT_EQ(window.Joining, 1) << "the join ended with a chunk in flight";
        EXPECT_EQ(fresh.messages.size(), 1u);
        int ticks = 0;
        while (window.Joining && ticks++ < 100) {
            fresh.RunWorkerTask();
            fresh.Tick();
        }
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), c.output);
        EXPECT_EQ(window.Join.DoneBytes, c.doneBytes);
        EXPECT_EQ(fresh.messages.back().Text(), c.message);
        EXPECT_EQ(fresh.worker->held, nullptr);
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
    }
}

// A tick while the question is open does nothing, even with the chunk
// finished: the question keeps the tick busy, as before.
TEST_F(ChunkHandOffTest, AFinishedChunkWaitsWhileTheQuestionIsOpen)
{
    ListTwoInputs();
    SaveAs();
    platform.Tick(); // the first step goes out
    double doneWhileAsking = -1;
    platform.onMessageBox = [&](const fake::MessageCall&) {
        platform.RunWorkerTask();
        platform.Tick();
        doneWhileAsking = form.Join.DoneBytes;
    };
    platform.answers = {Answer::No};
    Progress().OnCancel();
    platform.onMessageBox = nullptr;
    EXPECT_EQ(doneWhileAsking, 0);
    platform.Tick();
    EXPECT_EQ(form.Join.DoneBytes, 65'535);
}

// The reason in a report is that of the call that failed on the worker, not
// of whatever the windows' thread did with the files meanwhile.
TEST_F(ChunkHandOffTest, AFailureOnTheWorkerIsReportedWithItsOwnReason)
{
    struct Case {
        const char* what;
        bool failRead;
        const char* message;
    };
    const Case cases[] = {
        {"a read", true,
         "Joining stopped: cannot read \"/in/a\" (Input/output error).\nNothing was saved, and any earlier file of "
         "that name is unchanged."},
        {"a write", false,
         "Joining stopped: cannot write the output file (No space left on device).\nNothing was saved, and any earlier "
         "file of that name is unchanged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        fresh.holdWorkerTasks = true;
        fresh.files.secondsPerCall = 1;
        TForm1 window(fresh);
        fresh.files.AddFile(u"/in/a", Bytes(100'000, 'a')).updatable = false;
        fresh.mainWindow->list.items = {u"/in/a"};
        if (c.failRead)
            fresh.files.failReadFrom[u"/in/a"] = 1; // the join's first read of it
        else
            fresh.files.writeLimit = 10;
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        fresh.Tick(); // the first step goes out: A opened, its first chunk
        ASSERT_TRUE(fresh.RunWorkerTask());
        // The windows' thread meets another failure before the tick.
        EXPECT_EQ(fresh.files.OpenInput(u"/in/missing"), platform::kInvalidFile);
        ASSERT_EQ(fresh.files.LastErrorText(), "No such file or directory");
        fresh.Tick();
        EXPECT_EQ(fresh.messages.back().Text(), c.message);
        EXPECT_EQ(window.Joining, 0);
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
    }
}

// The real worker thread, on the fake's files: the same output and counts by
// either copy path, every chunk handed over and taken back safely (the
// thread sanitizer's run of these tests watches the hand-over).
TEST(ChunkHandOffThreadTest, AJoinOnTheWorkerThreadGivesEveryByteInOrder)
{
    for (const bool kernelCopies : {true, false}) {
        SCOPED_TRACE(kernelCopies ? "kernel copy" : "read and write");
        FakePlatform fresh;
        fresh.threadWorker = true;
        TForm1 window(fresh);
        fresh.files.copyUnsupported = !kernelCopies;
        std::string expected;
        for (int i = 0; i < 4; ++i) {
            const auto name = Wide("/in/" + std::to_string(i));
            const std::string bytes = Bytes(static_cast<std::size_t>(40'000 * i + 3), static_cast<char>('a' + i));
            fresh.files.AddFile(name, bytes).updatable = false;
            fresh.mainWindow->list.items.push_back(name);
            expected += bytes;
        }
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        fresh.TickUntilStopped();
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), expected);
        EXPECT_EQ(window.Join.DoneBytes, static_cast<double>(expected.size()));
        EXPECT_EQ(fresh.messages.back().Text(), "Joining finished (elapsed time: 0:0'00\").");
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
    }
}

// The probe goes out with the launch, before the progress window is made.
// Back before the launch ends, its findings are taken in there; still out,
// the first tick that finds it back takes it in. No step goes out with the
// launch itself: the first tick, posted by the launch to come once the event
// loop has painted, hands it out, or takes in the findings still out.
TEST(LaunchTest, TheProbesFindingsAreTakenInByTheLaunchWhenBack)
{
    const struct {
        const char* what;
        bool probeHeld;
        TickState afterLaunch;
        // The fake's worker runs a step as it goes out: the posted tick
        // that hands out the one step of this join takes it in and ends it.
        int joiningAfterThePostedTick;
        int timerTicksToTheEnd;
    } cases[] = {
        {"the probe back within the launch", false, TickState::Opening, 0, 0},
        {"the probe still out", true, TickState::Probing, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.holdWorkerTasks = c.probeHeld;
        fresh.files.AddFile(u"/in/a", "AAAA");
        fresh.mainWindow->list.items = {u"/in/a"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        ASSERT_EQ(window.Joining, 1);
        ASSERT_NE(fresh.worker, nullptr);
        EXPECT_EQ(window.Join.State, c.afterLaunch);
        EXPECT_EQ(fresh.worker->starts, 1) << "only the probe goes out with the launch";
        EXPECT_EQ(window.Join.ChunkSize != 0, !c.probeHeld) << "the probe's findings";
        EXPECT_EQ(fresh.files.PendingContents(Wide(kOut)), "");
        ASSERT_EQ(fresh.posted.size(), 1u) << "the first tick";
        fresh.holdWorkerTasks = false;
        fresh.RunWorkerTask();
        for (auto& call : std::exchange(fresh.posted, {}))
            call();
        EXPECT_EQ(window.Joining, c.joiningAfterThePostedTick);
        EXPECT_EQ(fresh.TickUntilStopped(10), c.timerTicksToTheEnd);
        EXPECT_EQ(fresh.worker->starts, 4) << "the probe, the step, the seal, the commit";
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), "AAAA");
        EXPECT_EQ(fake::Utf8(fresh.messages.back().text), "Joining finished (elapsed time: 0:0'00\").");
    }
}

} // namespace
} // namespace tess::testing_join
