#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

constexpr const char* kFinished = "Joining finished (elapsed time: 0:0'00\").";
constexpr const char* kBroken = "Joining broken by user (elapsed time: 0:0'00\").";

class TickTest : public JoinTest {
protected:
    // An input that cannot be opened for update, so that the join reads
    // 65,535 bytes a tick.
    fake::FakeFile& SmallChunkInput(const std::string& name, std::string bytes)
    {
        fake::FakeFile& file = Input(name, std::move(bytes));
        file.updatable = false;
        return file;
    }
    // Ticks once; where the join then stands: "open" (no input open),
    // "copy N" (an input open, N bytes of it read), or "ended".
    std::string Step()
    {
        platform.Tick();
        if (!form.Joining)
            return "ended";
        if (form.Join.State == TickState::Opening)
            return "open";
        EXPECT_EQ(form.Join.State, TickState::Copying);
        return "copy " + std::to_string(form.Join.InputBytesRead);
    }
};

// A step opens, copies and closes inputs until its time budget runs out
// after a chunk: on a device quicker than the budget the whole join is one
// step; where each read outlasts it, a step moves one chunk. A short read
// that reaches an input's measured size is its end, with no read more.
TEST_F(TickTest, ThreeBytesThenAnEmptyInputStepByStep)
{
    struct Case {
        const char* what;
        double secondsPerCall;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"a device quicker than the budget: one step", 0, {"ended"}},
        // A: opened, its 3 bytes read and written, its end seen; B: opened,
        // read to its end, the list's end, the output committed.
        {"each read outlasts the budget: a step a chunk", 1, {"open", "ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.secondsPerCall = c.secondsPerCall;
        fresh.files.AddFile(u"/in/a", "xyz").updatable = false;
        fresh.files.AddFile(u"/in/b");
        fresh.mainWindow->list.items = {u"/in/a", u"/in/b"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        ASSERT_EQ(window.Join.ChunkSize, kSmallChunk);
        std::vector<std::string> states;
        while (window.Joining && states.size() < 10) {
            fresh.Tick();
            states.push_back(!window.Joining ? "ended" : window.Join.State == TickState::Opening ? "open" : "copy");
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), "xyz");
        EXPECT_EQ(fresh.messages.back().Text(), kFinished);
        EXPECT_EQ(fresh.messages.back().Caption(), "Info");
        EXPECT_EQ(fresh.messages.back().flags, MessageStyle::Ok);
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
    }
}

// A long list costs a step no more than a short one: the list is read once,
// at Save As, and a step takes as many entries as its budget allows wherever
// they stand.
TEST_F(TickTest, FiftyThousandEntriesTakeStepsByTheBudgetAndNoListReads)
{
    Input("/in/a", "AB");
    Input("/in/b", "CDE");
    std::vector<WideString>& items = platform.mainWindow->list.items;
    items.clear();
    std::string joined;
    for (int i = 0; i < 50'000; ++i) {
        items.push_back(i % 2 ? u"/in/b" : u"/in/a");
        joined += i % 2 ? "CDE" : "AB";
    }
    SaveAs();
    ASSERT_EQ(form.Joining, 1);
    EXPECT_EQ(form.Join.TotalBytes, 25'000 * 5);
    const int readsAtLaunch = platform.mainWindow->list.reads;
    // Each entry is a kernel copy asked and refused and a read, 3 ms each:
    // two entries fit in a step of 8 ms.
    platform.files.secondsPerCall = 0.003;
    EXPECT_EQ(platform.TickUntilStopped(1'000'000), 50'000 / 2);
    EXPECT_EQ(platform.mainWindow->list.reads, readsAtLaunch) << "a tick read the list";
    EXPECT_EQ(Output(), joined);
    EXPECT_EQ(LastText(), kFinished);
    ExpectReleased();
}

// A read that fills the whole chunk says nothing of the end: the next read,
// which returns nothing, does, in the next step.
TEST_F(TickTest, AnInputOfExactlyOneChunkEndsAtTheReadThatReturnsNothing)
{
    SmallChunkInput("/in/a", Bytes(kSmallChunk));
    List({"/in/a"});
    SaveAs();
    platform.files.secondsPerCall = 1;
    const auto probeReads = platform.files.readRequests.size();
    EXPECT_EQ(Step(), "copy 65535");
    EXPECT_EQ(Step(), "ended");
    EXPECT_EQ(platform.files.readRequests.size() - probeReads, 2u);
    EXPECT_EQ(Output(), Bytes(kSmallChunk));
}

TEST_F(TickTest, EveryStepRefreshesTheDisplay)
{
    SmallChunkInput("/in/a", Bytes(100'000));
    List({"/in/a"});
    platform.holdWorkerTasks = true;
    platform.files.secondsPerCall = 1; // a step moves one chunk
    SaveAs();
    // A tick hands the step out, the worker runs it, the next tick takes it in.
    auto step = [&] {
        platform.Tick();
        ASSERT_TRUE(platform.RunWorkerTask());
        platform.Tick();
    };
    step(); // A opened, 65,535 of 100,000
    EXPECT_EQ(Progress().ProgressBar1.Position(), 655);
    EXPECT_EQ(Progress().Label2.Caption(), u"65%");
    EXPECT_EQ(Progress().Label4.Caption(), u"0:0'00\" left");
    step(); // the rest, A's end and the list's: the commit is in flight
    ASSERT_EQ(form.Join.State, TickState::Committing);
    EXPECT_EQ(Progress().Label2.Caption(), u"100%");
    EXPECT_EQ(platform.progressWindow->cancel.repaints, 2);
    for (int round = 0; round < 10 && form.Joining; ++round) { // sealed, then put in place
        ASSERT_TRUE(platform.RunWorkerTask());
        platform.Tick();
    }
    EXPECT_EQ(LastText(), kFinished);
}

// The kernel copy and the plain read and write give the same output and the
// same counts; a kernel that cannot copy these files is asked once per input.
TEST_F(TickTest, KernelCopyAndPlainCopyAgree)
{
    struct Result {
        std::string output;
        int ticks;
        double doneBytes;
        std::size_t copyRequests, joinReads;
    };
    auto run = [](bool kernelCopies) {
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.copyUnsupported = !kernelCopies;
        fresh.files.secondsPerCall = 1; // a step moves one chunk
        const std::size_t sizes[] = {150'000, 0, kSmallChunk, 7};
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            const auto name = Wide("/in/" + std::to_string(i));
            fresh.files.AddFile(name, Bytes(sizes[i], static_cast<char>('a' + i))).updatable = false;
            fresh.mainWindow->list.items.push_back(name);
        }
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        const auto probeReads = fresh.files.readRequests.size();
        Result result;
        result.ticks = fresh.TickUntilStopped(1000);
        result.output = fresh.files.Contents(Wide(kOut));
        result.doneBytes = window.Join.DoneBytes;
        result.copyRequests = fresh.files.copyRequests.size();
        result.joinReads = fresh.files.readRequests.size() - probeReads;
        EXPECT_EQ(fresh.messages.back().Text(), kFinished);
        return result;
    };
    const Result kernel = run(true);
    const Result plain = run(false);
    const std::string expected = Bytes(150'000, 'a') + Bytes(0, 'b') + Bytes(kSmallChunk, 'c') + Bytes(7, 'd');
    EXPECT_EQ(kernel.output, expected);
    EXPECT_EQ(plain.output, expected);
    // A step a chunk: 3 + 1 + 2 + 1, the short last chunk of an input that
    // reaches its size being its end.
    EXPECT_EQ(kernel.ticks, 7);
    EXPECT_EQ(plain.ticks, 7);
    EXPECT_EQ(kernel.doneBytes, static_cast<double>(expected.size()));
    EXPECT_EQ(plain.doneBytes, static_cast<double>(expected.size()));
    EXPECT_EQ(kernel.copyRequests, 7u);
    // An end where the kernel copy gave nothing is confirmed by a read: a
    // kernel copy may report a read error as the end.
    EXPECT_EQ(kernel.joinReads, 2u);
    EXPECT_EQ(plain.copyRequests, 4u);
    EXPECT_EQ(plain.joinReads, 7u);
}

// A kernel copy of a large chunk moves whole mebibytes, so that every chunk
// of an input starts at a block boundary; a read still takes the whole chunk.
TEST_F(TickTest, KernelCopiesOfLargeChunksStartAtWholeMebibytes)
{
    platform.files.copyUnsupported = false;
    Input("/in/a", Bytes(25'000'000, 'a'));
    Input("/in/b", Bytes(3'000'000, 'b'));
    List({"/in/a", "/in/b"});
    SaveAs();
    ASSERT_EQ(form.Join.ChunkSize, kLargeChunk);
    const auto probeReads = platform.files.readRequests.size();
    RunToEnd();
    EXPECT_EQ(Output(), Bytes(25'000'000, 'a') + Bytes(3'000'000, 'b'));
    EXPECT_EQ(LastText(), kFinished);
    // a: 9 MiB, 9 MiB, the rest; b: all of it. Each last copy is short and
    // reaches its input's size: its end, with no read to confirm it.
    EXPECT_EQ(platform.files.copyRequests, std::vector<std::uint32_t>(4, 9u << 20));
    EXPECT_EQ(platform.files.readRequests.size(), probeReads);
}

// Inputs on file systems the kernel copies between, and one it does not: only
// the refusing input is read and written, and the next is copied again.
TEST_F(TickTest, KernelCopyRefusedForOneInputIsAskedAgainForTheNext)
{
    platform.files.copyUnsupported = false;
    SmallChunkInput("/in/a", Bytes(100'000, 'a'));
    SmallChunkInput("/in/b", Bytes(100'000, 'b')).copyRefused = true;
    SmallChunkInput("/in/c", Bytes(100'000, 'c'));
    List({"/in/a", "/in/b", "/in/c"});
    SaveAs();
    const auto probeReads = platform.files.readRequests.size();
    RunToEnd();
    EXPECT_EQ(Output(), Bytes(100'000, 'a') + Bytes(100'000, 'b') + Bytes(100'000, 'c'));
    EXPECT_EQ(LastText(), kFinished);
    // a and c: 2 chunks each, the second short and at its end; b: asked
    // once, then 2 reads.
    EXPECT_EQ(platform.files.copyRequests.size(), 5u);
    EXPECT_EQ(platform.files.readRequests.size() - probeReads, 2u);
}

TEST_F(TickTest, AShortKernelCopyCountsLikeAShortRead)
{
    platform.files.copyUnsupported = false;
    platform.files.shortWrite = 1000;
    platform.files.secondsPerCall = 1; // a step moves one chunk
    SmallChunkInput("/in/a", Bytes(2500));
    List({"/in/a"});
    SaveAs();
    EXPECT_EQ(Step(), "copy 1000") << "short of the measured size: not the end";
    EXPECT_EQ(form.Join.DoneBytes, 1000);
    RunToEnd();
    EXPECT_EQ(Output(), Bytes(2500));
    EXPECT_EQ(LastText(), kFinished);
}

// A confirmed cancel is honoured when the step in flight is taken in, or
// by the next step, which reads one chunk and shows it but writes nothing.
TEST_F(TickTest, CancelIsHonouredByTheNextStep)
{
    struct Case {
        const char* what;
        int roundsBeforeCancel; // -1: before the probe's findings are in
        std::string output;
        double doneBytes;
        const char* message;
    };
    // A holds 3 bytes, B 2; a step a chunk, each held on the worker until
    // the test runs it. Rounds of a tick and the worker: A's step out, A
    // taken in, B's step out, B taken in and the seal out, the seal in and
    // the rename out, the rename in.
    // A broken join saves nothing.
    const Case cases[] = {
        {"before the probe's findings are in: they come in, then as before the first tick", -1, "", 3, kBroken},
        {"before the first tick: A is opened, its chunk is read, not written", 0, "", 3, kBroken},
        {"with A's step in flight: it is taken in, then the join stops", 1, "", 3, kBroken},
        {"between inputs: B is opened, its chunk read and shown, not written", 2, "", 5, kBroken},
        {"with B's last step in flight: complete, yet broken", 3, "", 5, kBroken},
        {"with the seal in flight: before the rename, still broken", 4, "", 5, kBroken},
        {"with the rename in flight: the join finishes", 5, "AAABB", 5, kFinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.holdWorkerTasks = true;
        fresh.files.secondsPerCall = 1;
        fresh.files.copyUnsupported = false; // a cancel must not copy either
        fresh.files.AddFile(u"/in/a", "AAA");
        fresh.files.AddFile(u"/in/b", "BB");
        fresh.mainWindow->list.items = {u"/in/a", u"/in/b"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        if (c.roundsBeforeCancel >= 0)
            RunProbe(fresh, window);
        for (int round = 0; round < c.roundsBeforeCancel; ++round) {
            fresh.Tick();
            fresh.RunWorkerTask();
        }
        ASSERT_EQ(window.Joining, 1);
        fresh.answers = {Answer::Yes};
        window.ProgressForm->OnCancel();
        ASSERT_EQ(window.ProgressForm->CancelRequested, 1);
        const auto record = fresh.progressRecords.back().get();
        for (int round = 0; round < 100 && window.Joining; ++round) {
            fresh.Tick();
            fresh.RunWorkerTask();
        }
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), c.output);
        EXPECT_EQ(window.Join.DoneBytes, c.doneBytes);
        EXPECT_EQ(fresh.messages.back().Text(), c.message);
        EXPECT_EQ(fresh.messages.back().Caption(), "Info");
        EXPECT_FALSE(record->alive);
        EXPECT_EQ(window.Joining, 0);
        EXPECT_EQ(window.TickBusy, 1);
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
    }
}

TEST_F(TickTest, ALastEntryWithoutALineBreakEndsWithItsInput)
{
    Input("/in/a", "AAA");
    List({"/in/a"});
    SaveAs();
    form.Join.ListCopy = u"/in/a"; // as if the list text ended with the name itself
    const int opensBefore = platform.files.inputOpens;
    EXPECT_EQ(RunToEnd(), 1); // open, copy, end of input, commit: no extra open
    EXPECT_EQ(platform.files.inputOpens, opensBefore + 1);
    EXPECT_EQ(Output(), "AAA");
    EXPECT_EQ(LastText(), kFinished);
    ExpectReleased();
}

TEST_F(TickTest, AfterTheEndTicksDoNothingAndTheListMayChange)
{
    Input("/in/a", "AAA");
    List({"/in/a"});
    SaveAs();
    RunToEnd();
    const auto reads = platform.files.readRequests.size();
    const auto messages = platform.messages.size();
    EXPECT_FALSE(platform.Tick()) << "the timer is stopped between joins";
    List({});
    form.JoinOwner.JoinTimerProc(); // a tick that was already queued
    EXPECT_EQ(platform.files.readRequests.size(), reads);
    EXPECT_EQ(platform.messages.size(), messages);
    EXPECT_EQ(form.Joining, 0);
}

} // namespace
} // namespace tess::testing_join
