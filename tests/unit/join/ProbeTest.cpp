#include <cmath>
#include <vector>

#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

constexpr std::uint32_t kTimed = 512'000;

class ProbeTest : public JoinTest {
protected:
    // The reads the probe made, in order (the join has not read yet).
    std::vector<std::uint32_t> Reads() const { return platform.files.readRequests; }
};

// With a clock that never moves, every timed read is unmeasurable.
TEST_F(ProbeTest, UnmeasurableReadsWalkTheListAndPickTheLargeChunk)
{
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;
        std::size_t timedReads;
        int opens;
    };
    const Case cases[] = {
        {"one input: one timed read", {1000}, 1, 1},
        {"one large input: still one timed read", {3 * kTimed}, 1, 1},
        {"a short first input moves on after one read", {kTimed + 9, 100, 100}, 3, 3},
        {"a first input with a full timed read stays", {kTimed + 10, 100, 100}, 4, 3},
        {"every input once, up to the last", {10, 20, 30, 40}, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const auto name = Wide("/in/" + std::to_string(i));
            fresh.files.AddFile(name, Bytes(c.sizes[i]));
            fresh.mainWindow->list.items.push_back(name);
        }
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        std::vector<std::uint32_t> expected{10};
        expected.insert(expected.end(), c.timedReads, kTimed);
        EXPECT_EQ(fresh.files.readRequests, expected);
        // The set-up's pass opened each input once; the rest are the probe's.
        EXPECT_EQ(fresh.files.inputOpens, static_cast<int>(c.sizes.size()) + c.opens);
        EXPECT_EQ(window.Join.ChunkSize, kLargeChunk);
        EXPECT_EQ(fresh.files.OpenHandles(), 1); // the output only
    }
}

TEST_F(ProbeTest, StopsAfter196FullReadsOfALargeFirstInput)
{
    auto& large = Input("/in/large");
    large.reportedSize = 100'352'010;
    large.readsAsZeros = true;
    Input("/in/second", "xyz");
    List({"/in/large", "/in/second"});
    SaveAs();
    std::vector<std::uint32_t> expected{10};
    expected.insert(expected.end(), 196, kTimed);
    EXPECT_EQ(Reads(), expected);
    EXPECT_EQ(platform.files.inputOpens, 2 + 1); // the set-up's pass, then the probe's
    EXPECT_EQ(form.Join.ChunkSize, kLargeChunk);
}

TEST_F(ProbeTest, AnInputThatCannotBeOpenedForUpdateForcesTheSmallChunk)
{
    struct Case {
        const char* what;
        int notUpdatable; // index of the input
        std::size_t timedReads;
    };
    const Case cases[] = {
        {"first input: ends the probe after its read", 0, 1},
        {"second input: met after the first", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        for (int i = 0; i < 3; ++i) {
            const auto name = Wide("/in/" + std::to_string(i));
            fresh.files.AddFile(name, Bytes(100)).updatable = i != c.notUpdatable;
            fresh.mainWindow->list.items.push_back(name);
        }
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        // The added 1 is the 10-byte read. The inputs after the one that is not updatable get no
        // read.
        EXPECT_EQ(fresh.files.readRequests.size(), 1 + c.timedReads);
        EXPECT_EQ(window.Join.ChunkSize, kSmallChunk);
    }
}

// Clock readings at which the probe computes an elapsed time of exactly
// `seconds`, found the way it computes it.
std::pair<double, double> ReadingsApart(double seconds)
{
    const double start = 0; // midnight: the finest steps between readings
    double end = start + seconds / 86400;
    // Dividing by 86400 and multiplying back can miss `seconds` by a rounding error, so `end`
    // moves one representable double at a time, up when the result is too small and down when it
    // is too large. The product keeps the form `* 3600 * 24` because another order could round
    // differently.
    for (int step = 0; step < 64 && (end - start) * 3600 * 24 != seconds; ++step)
        end = std::nextafter(end, (end - start) * 3600 * 24 < seconds ? 1.0 : 0.0);
    return {start, end};
}

TEST_F(ProbeTest, MeasuredRateDecidesAndExactlyFiveMillionIsSlow)
{
    // 1/64 s is exact in binary: 78,125 bytes in it are 5,000,000 bytes a second.
    const auto [start, end] = ReadingsApart(1.0 / 64);
    // The search gives up after 64 steps without saying so; the cases below mean nothing unless
    // the match is exact.
    ASSERT_EQ((end - start) * 3600 * 24, 1.0 / 64);
    struct Case {
        const char* what;
        std::size_t timedBytes;
        double first, second;
        std::int32_t chunk;
    };
    // At 1/64 s, 78,126 bytes make 5,000,064 bytes a second, just above the limit. Swapping the
    // readings makes the elapsed time negative, which selects the small chunk, unlike the zero
    // time of a clock that stands still.
    const Case cases[] = {
        {"exactly 5,000,000 bytes a second", 78'125, start, end, kSmallChunk},
        {"one byte faster", 78'126, start, end, kLargeChunk},
        {"a clock that goes backwards", 78'126, end, start, kSmallChunk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        // The 10 extra bytes go to the first read, so the timed read gets exactly `timedBytes`.
        fresh.files.AddFile(u"/in/a", Bytes(10 + c.timedBytes));
        fresh.files.AddFile(u"/in/b", Bytes(10));
        fresh.mainWindow->list.items = {u"/in/a", u"/in/b"};
        fresh.clockReadings = {c.first, c.second};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        EXPECT_EQ(fresh.files.readRequests.size(), 2u) << "a measured read ends the probe";
        EXPECT_EQ(window.Join.ChunkSize, c.chunk);
    }
}

TEST_F(ProbeTest, AFailedTimedReadEndsThatInput)
{
    Input("/in/a", Bytes(2 * kTimed));
    Input("/in/b", Bytes(100));
    platform.files.failReadFrom[u"/in/a"] = 2; // the timed read after the 10-byte one
    List({"/in/a", "/in/b"});
    SaveAs();
    EXPECT_EQ(Reads(), (std::vector<std::uint32_t>{10, kTimed, kTimed}));
    EXPECT_EQ(platform.files.inputOpens, 2 + 2); // the set-up's pass, then the probe's
    EXPECT_EQ(form.Join.ChunkSize, kLargeChunk);
    EXPECT_EQ(form.Joining, 1);
}

} // namespace
} // namespace tess::testing_join
