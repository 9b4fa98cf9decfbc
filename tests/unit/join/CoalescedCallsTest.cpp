// Inputs that get the small chunk, moved several chunks a call where the
// device answers quickly: the same output, counts and ends as one chunk a
// call, calls that grow on a quick device and stay one chunk on a slow one,
// and a break that still reads one chunk and writes nothing.
#include <algorithm>
#include <numeric>
#include <optional>

#include "JoinFixture.h"
#include "join/ChunkWorker.h"

namespace tess::testing_join {
namespace {

constexpr const char* kFinished = "Joining finished (elapsed time: 0:0'00\").";
constexpr const char* kBroken = "Joining broken by user (elapsed time: 0:0'00\").";
constexpr std::uint32_t kChunk = kSmallChunk;
// The chunks the join's buffer holds: the most one call moves.
constexpr std::uint32_t kMostChunks = kLargeChunk / kSmallChunk;

// The bytes of calls of these many chunks each.
std::vector<std::uint32_t> Calls(std::initializer_list<std::uint32_t> chunks)
{
    std::vector<std::uint32_t> bytes;
    for (const std::uint32_t n : chunks)
        bytes.push_back(n * kChunk);
    return bytes;
}

// A join of inputs that cannot be opened for update, on a fresh fake whose
// device takes `secondsPerCall` a call (after the probe), and what it did.
struct SmallChunkJoin {
    FakePlatform platform;
    TForm1 form{platform};
    std::size_t probeReads = 0;
    std::string expected;
    std::int32_t chunkSize;

    // With `updatable` inputs, which the probe of a quick device gives the
    // large chunk.
    SmallChunkJoin(const std::vector<std::size_t>& sizes, bool kernelCopies, bool updatable = false)
        : chunkSize(updatable ? kLargeChunk : kSmallChunk)
    {
        platform.files.copyUnsupported = !kernelCopies;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto name = Wide("/in/" + std::to_string(i));
            const std::string bytes = Bytes(sizes[i], static_cast<char>('a' + i));
            platform.files.AddFile(name, bytes).updatable = updatable;
            platform.mainWindow->list.items.push_back(name);
            expected += bytes;
        }
    }
    void Start(double secondsPerCall)
    {
        platform.saveAnswers.push_back(Wide(kOut));
        form.OnSaveAs();
        RunProbe(platform, form);
        ASSERT_EQ(form.Join.ChunkSize, chunkSize);
        platform.files.secondsPerCall = secondsPerCall;
        probeReads = platform.files.readRequests.size();
    }
    // The reads the join made, the probe's left out.
    std::vector<std::uint32_t> JoinReads() const
    {
        const auto& all = platform.files.readRequests;
        return {all.begin() + static_cast<std::ptrdiff_t>(probeReads), all.end()};
    }
    std::string Output() { return platform.files.Contents(Wide(kOut)); }
    std::string LastText() const { return platform.messages.empty() ? "" : platform.messages.back().Text(); }
};

// On a device far quicker than a step's budget the calls grow; on one whose
// call outlasts it, each call is one chunk. Either way the output, the bytes
// counted and the end are those of one chunk a call, by either copy path.
TEST(CoalescedCallsTest, SameOutputAndCountsAsOneChunkACall)
{
    const std::vector<std::size_t> sizes = {150'000, 0, kChunk, 7, 3 * kChunk + 1, 2'000'000};
    for (const bool kernelCopies : {false, true}) {
        SCOPED_TRACE(kernelCopies ? "kernel copy" : "read and write");
        SmallChunkJoin slow(sizes, kernelCopies);
        slow.Start(1);
        const int slowTicks = slow.platform.TickUntilStopped(10'000);
        SmallChunkJoin quick(sizes, kernelCopies);
        quick.Start(0.0001);
        const int quickTicks = quick.platform.TickUntilStopped(10'000);
        for (SmallChunkJoin* join : {&slow, &quick}) {
            EXPECT_EQ(join->Output(), join->expected);
            EXPECT_EQ(join->form.Join.DoneBytes, static_cast<double>(join->expected.size()));
            EXPECT_EQ(join->LastText(), kFinished);
            EXPECT_EQ(join->platform.files.OpenHandles(), 0);
        }
        const auto& slowCalls = kernelCopies ? slow.platform.files.copyRequests : slow.JoinReads();
        const auto& quickCalls = kernelCopies ? quick.platform.files.copyRequests : quick.JoinReads();
        EXPECT_TRUE(std::all_of(slowCalls.begin(), slowCalls.end(), [](std::uint32_t n) { return n == kChunk; }));
        EXPECT_GT(*std::max_element(quickCalls.begin(), quickCalls.end()), kChunk);
        EXPECT_LT(quickCalls.size(), slowCalls.size());
        EXPECT_LT(quickTicks, slowTicks);
    }
}

// The calls double while each comes back within an eighth of the budget, up
// to what the buffer holds; where a call takes more than half of it, the
// calls are cut to what fits in a quarter, and never below one chunk.
TEST(CoalescedCallsTest, CallsGrowOnAQuickDeviceAndStayOneChunkOnASlowOne)
{
    struct Case {
        const char* what;
        double secondsPerCall;
        double secondsPerByte;
        std::size_t size;
        std::vector<std::uint32_t> reads;
    };
    const std::uint32_t most = kMostChunks;
    const Case cases[] = {
        {"a device that answers at once: doubling up to the buffer", 0.0001, 0, 30'000'000,
         Calls({1, 2, 4, 8, 16, 32, 64, 128, most, most})},
        // 65,535 bytes in 66 us: 16 chunks take 1.05 ms, more than an eighth
        // of 8 ms, and stay.
        {"1 GB/s: up to what an eighth of the budget moves", 0, 1e-9, 2'000'000, Calls({1, 2, 4, 8, 16})},
        {"10 MB/s: a chunk takes 6.6 ms, a call stays one chunk", 0, 1e-7, 200'000, Calls({1, 1, 1, 1})},
        {"a call outlasts the budget: one chunk", 1, 0, 200'000, Calls({1, 1, 1, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallChunkJoin join({c.size}, false);
        join.Start(c.secondsPerCall);
        join.platform.files.secondsPerByte = c.secondsPerByte;
        join.platform.TickUntilStopped(100'000);
        EXPECT_EQ(join.Output(), join.expected);
        EXPECT_EQ(join.LastText(), kFinished);
        const std::vector<std::uint32_t> reads = join.JoinReads();
        // The last call is short and reaches the input's size: its end.
        ASSERT_EQ(reads.size(), c.reads.size());
        EXPECT_EQ(reads, c.reads);
        EXPECT_LT(std::accumulate(reads.begin(), reads.end() - 1, std::uint64_t{0}), c.size);
    }
}

// A kernel copy of several chunks that comes to more than 1 MiB ends at a
// whole MiB of the input, so that every call after it starts at one; a read
// and a write move whole chunks. Both give every byte.
TEST(CoalescedCallsTest, KernelCopiesOfSeveralChunksEndAtWholeMebibytes)
{
    constexpr std::uint32_t kMiB = 1U << 20;
    SmallChunkJoin join({30'000'000}, true);
    join.Start(0.0001);
    join.platform.TickUntilStopped(100'000);
    EXPECT_EQ(join.Output(), join.expected);
    EXPECT_EQ(join.LastText(), kFinished);
    const std::vector<std::uint32_t>& copies = join.platform.files.copyRequests;
    // 1, 2, 4, 8 and 16 chunks (1,048,560 bytes, under 1 MiB), then 32
    // chunks cut to end at 3 MiB, 64 at 6 MiB, 128 at 13 MiB, 256 at 28 MiB
    // (a kernel copy needs no buffer, so it grows past the 152 chunks that
    // the buffer holds), and 31 MiB asked of the last 0.6 MB: the input's
    // end.
    const std::vector<std::uint32_t> expected = {
        kChunk,   2 * kChunk, 4 * kChunk, 8 * kChunk, 16 * kChunk, 3 * kMiB - 31 * kChunk,
        3 * kMiB, 7 * kMiB,   15 * kMiB,  31 * kMiB};
    EXPECT_EQ(copies, expected);
    EXPECT_TRUE(join.JoinReads().empty());
}

// The large chunk copied inside the kernel on a device that answers at once
// (a file system that shares blocks) grows past the buffer too. When such a
// copy fails, the chunk read again to name the failing side is no larger
// than the buffer, and the join ends with the write failure.
TEST(CoalescedCallsTest, KernelCopiesOfLargeChunksGrowPastTheBuffer)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the output fills up" : "the whole input");
        SmallChunkJoin join({100'000'000}, true, true);
        join.Start(0.0001);
        if (fails)
            join.platform.files.writeLimit = 60'000'000;
        join.platform.TickUntilStopped(10'000);
        const std::vector<std::uint32_t>& copies = join.platform.files.copyRequests;
        ASSERT_FALSE(copies.empty());
        EXPECT_GT(*std::max_element(copies.begin(), copies.end()), kLargeChunk);
        const std::vector<std::uint32_t> reads = join.JoinReads();
        EXPECT_TRUE(std::all_of(reads.begin(), reads.end(), [](std::uint32_t n) { return n <= kLargeChunk; }));
        if (fails) {
            EXPECT_EQ(join.LastText().rfind("Joining stopped: cannot write the output file", 0), 0U) << join.LastText();
            EXPECT_EQ(join.platform.files.Find(Wide(kOut)), nullptr);
        } else {
            EXPECT_LT(copies.size(), 100'000'000 / kLargeChunk);
            EXPECT_EQ(join.LastText(), kFinished);
            EXPECT_EQ(join.Output(), join.expected);
        }
    }
}

// Another input may lie on another device: its first call is one chunk
// again, however far the calls of the input before it had grown.
TEST(CoalescedCallsTest, EachInputStartsAtOneChunk)
{
    SmallChunkJoin join({2'000'000, 2'000'000}, false);
    join.Start(0);
    join.platform.files.secondsPerByte = 1e-9; // 1 GB/s
    join.platform.TickUntilStopped(100'000);
    EXPECT_EQ(join.JoinReads(), Calls({1, 2, 4, 8, 16, 1, 2, 4, 8, 16}));
    EXPECT_EQ(join.Output(), join.expected);
    EXPECT_EQ(join.LastText(), kFinished);
}

// A step ends after the call that passes its budget, and no call after a
// quick one moves more than twice as much: on a device that takes its time
// in proportion to the bytes, a step runs past its budget by at most a
// quarter of it, or by one chunk where a chunk alone takes longer, as with
// one chunk a call.
TEST(CoalescedCallsTest, AStepRunsPastItsBudgetByAQuarterOfItOrOneChunk)
{
    for (const double secondsPerByte : {1e-9, 1e-8, 3e-8, 1e-7}) {
        SCOPED_TRACE(secondsPerByte);
        SmallChunkJoin join({30'000'000}, false);
        join.platform.holdWorkerTasks = true;
        join.Start(0);
        join.platform.files.secondsPerByte = secondsPerByte;
        double longest = 0;
        for (int round = 0; round < 100'000 && join.form.Joining; ++round) {
            join.platform.Tick();
            const double before = join.platform.steadySeconds.load();
            if (join.platform.RunWorkerTask())
                longest = std::max(longest, join.platform.steadySeconds.load() - before);
        }
        EXPECT_EQ(join.Output(), join.expected);
        EXPECT_EQ(join.LastText(), kFinished);
        const double chunkSeconds = kChunk * secondsPerByte;
        EXPECT_GT(longest, kStepBudgetSeconds);
        EXPECT_LT(longest, kStepBudgetSeconds + std::max(kStepBudgetSeconds / 4, chunkSeconds) + 1e-9);
    }
}

// The first step of a join on a device of 0.9 ms a call: the first call
// (a kernel copy asked and refused, and a read) takes 1.8 ms and stays one
// chunk, the next ones double, and the step ends after 128 chunks with the
// next call at 128.
constexpr std::uint32_t kFirstStepChunks = 128;

void RunFirstStep(SmallChunkJoin& join)
{
    join.platform.holdWorkerTasks = true;
    join.Start(0.0009);
    join.platform.Tick();
    ASSERT_TRUE(join.platform.RunWorkerTask());
    join.platform.Tick();
    ASSERT_EQ(join.JoinReads(), Calls({1, 1, 2, 4, 8, 16, 32, 64}));
    ASSERT_EQ(join.form.Join.ChunksPerCall, kFirstStepChunks);
    join.platform.holdWorkerTasks = false;
}

// A device that slows down in the middle of an input (a cache that runs
// out): the call after the first slow one is one chunk again.
TEST(CoalescedCallsTest, ASlowCallBringsTheNextBackToOneChunk)
{
    SmallChunkJoin join({30'000'000}, false);
    RunFirstStep(join);
    join.platform.holdWorkerTasks = true;
    join.platform.files.secondsPerCall = 1;
    for (int step = 0; step < 2; ++step) {
        join.platform.Tick();
        ASSERT_TRUE(join.platform.RunWorkerTask());
        join.platform.Tick();
    }
    EXPECT_EQ(join.JoinReads(), Calls({1, 1, 2, 4, 8, 16, 32, 64, kFirstStepChunks, 1}));
    EXPECT_EQ(join.form.Join.ChunksPerCall, 1u);
    join.platform.holdWorkerTasks = false;
    join.platform.TickUntilStopped(100'000);
    EXPECT_EQ(join.Output(), join.expected);
    EXPECT_EQ(join.LastText(), kFinished);
}

// Where an input ends inside a call: a call that comes back short at the
// measured size is the end, with no read more; one that fills exactly to it
// says nothing, and the next, which returns nothing, is the end. An input
// that grew or shrank once open changed, as with one chunk a call. Each
// input is read for one step first, so that the calls after it move 128
// chunks.
TEST(CoalescedCallsTest, TheEndOfAnInputInsideACall)
{
    struct Case {
        const char* what;
        // Chunks after the first step's, and bytes more (or, negative, less).
        std::size_t chunks;
        long bytes;
        // Bytes added (or, negative, cut) after the first step.
        long change;
        std::vector<std::uint32_t> reads; // after the first step
        bool finished;
    };
    const std::uint32_t most = kMostChunks;
    const Case cases[] = {
        {"short at the measured size, inside the call", 100, -1, 0, Calls({128}), true},
        {"the call fills exactly to the size: a read more", 128, 0, 0, Calls({128, most}), true},
        {"one byte into the next call", 128, 1, 0, Calls({128, most}), true},
        {"grown by a chunk: more than measured, in the call", 100, 0, kChunk, Calls({128}), false},
        {"cut by a byte: short of the measured size, then nothing", 100, 0, -1, Calls({128, most}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = static_cast<std::size_t>(static_cast<long>((kFirstStepChunks + c.chunks) * kChunk) + c.bytes);
        SmallChunkJoin join({size}, false);
        RunFirstStep(join);
        const std::size_t firstReads = join.JoinReads().size();
        std::string& bytes = join.platform.files.Find(u"/in/0")->bytes;
        if (c.change > 0)
            bytes += std::string(static_cast<std::size_t>(c.change), 'z');
        else
            bytes.resize(bytes.size() - static_cast<std::size_t>(-c.change));
        join.platform.TickUntilStopped(100'000);
        const std::vector<std::uint32_t> reads = join.JoinReads();
        EXPECT_EQ(std::vector<std::uint32_t>(reads.begin() + static_cast<std::ptrdiff_t>(firstReads), reads.end()),
                  c.reads);
        if (c.finished) {
            EXPECT_EQ(join.Output(), join.expected);
            EXPECT_EQ(join.LastText(), kFinished);
            EXPECT_EQ(join.form.Join.DoneBytes, static_cast<double>(size));
        } else {
            EXPECT_EQ(join.LastText(), "Joining stopped: \"/in/0\" changed during the join.\nNothing was saved, and "
                                       "any earlier file of that name is unchanged.");
            EXPECT_FALSE(join.platform.files.Find(Wide(kOut)));
        }
        EXPECT_EQ(join.platform.files.OpenHandles(), 0);
    }
}

// A read that gives fewer bytes than the call asked, short of the measured
// size, is no end: the next call goes on from there. A read that fails in
// the middle of an input stops the join, with nothing saved, whether its
// call was one chunk or many.
TEST(CoalescedCallsTest, AShortReadOrAFailureInTheMiddleOfACall)
{
    struct Case {
        const char* what;
        double secondsPerCall;
        std::optional<std::uint32_t> shortRead;
        std::optional<std::uint64_t> failAt;
        std::vector<std::uint32_t> reads;
        const char* text;
    };
    const char* cannotRead = "Joining stopped: cannot read \"/in/0\" (Input/output error).\nNothing was saved, and "
                             "any earlier file of that name is unchanged.";
    const Case cases[] = {
        // 65,535, then 100,000 of 131,070, 100,000 of 262,140, and the last
        // 34,465 of 524,280, which reach the size.
        {"reads of at most 100,000 bytes", 0.0001, 100'000, {}, Calls({1, 2, 4, 8}), kFinished},
        // 65,535 and 131,070, then 3,395 up to the bad block, then the failure.
        {"a bad block at 200,000, many chunks a call", 0.0001, {}, 200'000, Calls({1, 2, 4, 8}), cannotRead},
        {"a bad block at 200,000, a chunk a call", 1, {}, 200'000, Calls({1, 1, 1, 1, 1}), cannotRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallChunkJoin join({300'000}, false);
        join.Start(c.secondsPerCall);
        join.platform.files.shortRead = c.shortRead;
        if (c.failAt)
            join.platform.files.failReadAt[u"/in/0"] = *c.failAt;
        join.platform.TickUntilStopped(100'000);
        EXPECT_EQ(join.JoinReads(), c.reads);
        EXPECT_EQ(join.LastText(), c.text);
        if (std::string(c.text) == kFinished)
            EXPECT_EQ(join.Output(), join.expected);
        else
            EXPECT_FALSE(join.platform.files.Find(Wide(kOut)));
        EXPECT_EQ(join.platform.files.OpenHandles(), 0);
        EXPECT_TRUE(join.platform.files.pendingOutputs.empty());
    }
}

// A break confirmed while the calls have grown: the step handed out after it
// reads one chunk, by a read and not a kernel copy, writes nothing, and the
// join ends broken.
TEST(CoalescedCallsTest, ABreakReadsOneChunkAndWritesNothing)
{
    for (const bool kernelCopies : {false, true}) {
        SCOPED_TRACE(kernelCopies ? "kernel copy" : "read and write");
        SmallChunkJoin join({30'000'000}, kernelCopies);
        join.platform.holdWorkerTasks = true;
        join.Start(0);
        join.platform.files.secondsPerByte = 1e-9; // 1 GB/s: calls of 16 chunks
        join.platform.Tick();
        ASSERT_TRUE(join.platform.RunWorkerTask());
        join.platform.Tick();
        ASSERT_EQ(join.form.Join.ChunksPerCall, 16u);
        const double done = join.form.Join.DoneBytes;
        const std::string written = join.platform.files.PendingContents(Wide(kOut));
        ASSERT_EQ(written.size(), static_cast<std::size_t>(done));
        const std::size_t copies = join.platform.files.copyRequests.size();
        const std::size_t reads = join.JoinReads().size();
        join.platform.answers = {Answer::Yes};
        join.form.ProgressForm->OnCancel();
        ASSERT_EQ(join.form.ProgressForm->CancelRequested, 1);
        join.platform.Tick(); // the read-only step goes out
        ASSERT_TRUE(join.platform.RunWorkerTask());
        EXPECT_EQ(join.platform.files.PendingContents(Wide(kOut)), written) << "a broken join wrote";
        join.platform.Tick();
        EXPECT_EQ(join.form.Joining, 0);
        EXPECT_EQ(join.LastText(), kBroken);
        EXPECT_EQ(join.form.Join.DoneBytes, done + kChunk);
        EXPECT_EQ(join.platform.files.copyRequests.size(), copies);
        const std::vector<std::uint32_t> after = join.JoinReads();
        ASSERT_EQ(after.size(), reads + 1);
        EXPECT_EQ(after.back(), kChunk);
        EXPECT_FALSE(join.platform.files.Find(Wide(kOut)));
        EXPECT_EQ(join.platform.files.OpenHandles(), 0);
    }
}

// The rule itself at its edges: a budget of nothing (a chunk a step) never
// grows a call; the buffer caps it; a slow call never cuts it below one, nor
// a call that took a third of the budget change it.
TEST(CoalescedCallsTest, NextChunksPerCallAtItsEdges)
{
    struct Case {
        const char* what;
        std::uint32_t chunks;
        double seconds;
        double budget;
        std::uint32_t most;
        std::uint32_t next;
    };
    const Case cases[] = {
        {"no budget, an instant call", 1, 0, 0, 152, 1},
        {"no budget, a timed call", 4, 0.001, 0, 152, 1},
        {"quick: doubles", 8, 0.0009, 0.008, 152, 16},
        {"quick at the cap", 128, 0, 0.008, 152, 152},
        {"the large chunk: one fills the buffer", 1, 0, 0.008, 1, 1},
        {"between an eighth and a half: kept", 16, 0.003, 0.008, 152, 16},
        {"slow: what fits in a quarter", 152, 0.01, 0.008, 152, 30},
        {"very slow: one", 152, 10, 0.008, 152, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextChunksPerCall(c.chunks, c.seconds, c.budget, c.most), c.next);
    }
}

} // namespace
} // namespace tess::testing_join
