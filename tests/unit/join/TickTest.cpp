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

TEST_F(TickTest, ThreeBytesThenAnEmptyInputTakeSixTicks)
{
    SmallChunkInput("/in/a", "xyz");
    Input("/in/b");
    List({"/in/a", "/in/b"});
    SaveAs();
    ASSERT_EQ(form.Join.ChunkSize, kSmallChunk);
    // Open A; read 3 and write them; read 0 and close A; open B; read 0 and
    // close B; the empty name fails to open and the join finishes.
    std::vector<std::string> states;
    for (int tick = 0; tick < 6; ++tick)
        states.push_back(Step());
    EXPECT_EQ(states, (std::vector<std::string>{"copy 0", "copy 3", "open", "copy 0", "open", "ended"}));
    EXPECT_EQ(Output(), "xyz");
    EXPECT_EQ(LastText(), kFinished);
    EXPECT_EQ(LastCaption(), "Info");
    EXPECT_EQ(LastFlags(), MessageStyle::Ok);
    ExpectReleased();
}

// A long list costs a tick no more than a short one: the list is read once, at
// Save As, and each entry takes the same three ticks wherever it stands.
TEST_F(TickTest, FiftyThousandEntriesTakeThreeTicksEachAndNoListReads)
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
    EXPECT_EQ(platform.TickUntilStopped(1'000'000), 3 * 50'000 + 1);
    EXPECT_EQ(platform.mainWindow->list.reads, readsAtLaunch) << "a tick read the list";
    EXPECT_EQ(Output(), joined);
    EXPECT_EQ(LastText(), kFinished);
    ExpectReleased();
}

TEST_F(TickTest, AnInputOfExactlyOneChunkTakesThreeTicks)
{
    SmallChunkInput("/in/a", Bytes(kSmallChunk));
    List({"/in/a"});
    SaveAs();
    EXPECT_EQ(RunToEnd(), 3 + 1); // and the tick that finds no further name
    EXPECT_EQ(Output(), Bytes(kSmallChunk));
}

TEST_F(TickTest, EveryReadRefreshesTheDisplay)
{
    SmallChunkInput("/in/a", Bytes(100'000));
    List({"/in/a"});
    SaveAs();
    Step(); // open
    Step(); // 65,535 of 100,000
    EXPECT_EQ(Progress().ProgressBar1.Position(), 655);
    EXPECT_EQ(Progress().Label2.Caption(), u"65%");
    EXPECT_EQ(Progress().Label4.Caption(), u"0:0'00\" left");
    Step(); // the rest
    Step(); // 0 bytes: refreshed too
    EXPECT_EQ(Progress().Label2.Caption(), u"100%");
    EXPECT_EQ(platform.progressWindow->cancel.repaints, 3);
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
    // 4 opens, 4 + 1 + 2 + 2 copy steps, and the final open.
    EXPECT_EQ(kernel.ticks, 14);
    EXPECT_EQ(plain.ticks, 14);
    EXPECT_EQ(kernel.doneBytes, static_cast<double>(expected.size()));
    EXPECT_EQ(plain.doneBytes, static_cast<double>(expected.size()));
    EXPECT_EQ(kernel.copyRequests, 9u);
    // The end of each input is confirmed by a read: a kernel copy may report
    // a read error as the end.
    EXPECT_EQ(kernel.joinReads, 4u);
    EXPECT_EQ(plain.copyRequests, 4u);
    EXPECT_EQ(plain.joinReads, 9u);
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
    // a: 9 MiB, 9 MiB, the rest, its end; b: all of it, its end. Each end is
    // confirmed by a read of a whole chunk.
    EXPECT_EQ(platform.files.copyRequests, std::vector<std::uint32_t>(6, 9u << 20));
    EXPECT_EQ(std::vector<std::uint32_t>(platform.files.readRequests.begin() + static_cast<std::ptrdiff_t>(probeReads),
                                         platform.files.readRequests.end()),
              std::vector<std::uint32_t>(2, kLargeChunk));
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
    // a and c: 2 chunks and the end each, the end confirmed by a read; b:
    // asked once, then 3 reads.
    EXPECT_EQ(platform.files.copyRequests.size(), 7u);
    EXPECT_EQ(platform.files.readRequests.size() - probeReads, 2u + 3u);
}

TEST_F(TickTest, AShortKernelCopyCountsLikeAShortRead)
{
    platform.files.copyUnsupported = false;
    platform.files.shortWrite = 1000;
    SmallChunkInput("/in/a", Bytes(2500));
    List({"/in/a"});
    SaveAs();
    EXPECT_EQ(Step(), "copy 0");
    EXPECT_EQ(Step(), "copy 1000");
    EXPECT_EQ(form.Join.DoneBytes, 1000);
    RunToEnd();
    EXPECT_EQ(Output(), Bytes(2500));
    EXPECT_EQ(LastText(), kFinished);
}

// A confirmed cancel is honoured by the next copy step, whose chunk is read
// and shown but not written.
TEST_F(TickTest, CancelIsHonouredByTheNextCopyStep)
{
    struct Case {
        const char* what;
        int ticksBeforeCancel; // -1: before the probe's findings are in
        std::string output;
        double doneBytes;
        const char* message;
        int ticksAfter;
    };
    // A holds 3 bytes, B 2; ticks: open A, copy 3, end of A, open B, copy 2,
    // end of B, final open. A broken join saves nothing.
    const Case cases[] = {
        {"before the probe's findings are in: they come in, then as before the first tick", -1, "", 3, kBroken, 3},
        {"before the first tick: A is opened, its chunk is read, not written", 0, "", 3, kBroken, 2},
        {"A read, its end not yet seen: the 0-byte read takes the cancel path", 2, "", 3, kBroken, 1},
        {"between inputs: B is opened, its chunk read and shown, not written", 3, "", 5, kBroken, 2},
        {"after B was read to its end: complete, yet broken", 5, "", 5, kBroken, 1},
        {"after the last input was closed: before the rename, still broken", 6, "", 5, kBroken, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.copyUnsupported = false; // a cancel must not copy either
        fresh.files.AddFile(u"/in/a", "AAA");
        fresh.files.AddFile(u"/in/b", "BB");
        fresh.mainWindow->list.items = {u"/in/a", u"/in/b"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        if (c.ticksBeforeCancel >= 0)
            RunProbe(fresh, window);
        for (int tick = 0; tick < c.ticksBeforeCancel; ++tick)
            fresh.Tick();
        fresh.answers = {Answer::Yes};
        window.ProgressForm->OnCancel();
        ASSERT_EQ(window.ProgressForm->CancelRequested, 1);
        const auto record = fresh.progressRecords.back().get();
        EXPECT_EQ(fresh.TickUntilStopped(100), c.ticksAfter);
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
    EXPECT_EQ(RunToEnd(), 3); // open, copy, end of input: no extra open step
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
