// Sizes as the messages show them, and when the output's volume can take a
// join.
#include <gtest/gtest.h>

#include "checks/SizeText.h"
#include "checks/SpaceRules.h"

namespace tess {
namespace {

constexpr std::uint64_t kGiB = 1ull << 30;
constexpr std::uint64_t kFatLimit = 4 * kGiB - 1;
constexpr auto kFat = platform::FileSystemKind::Fat;
constexpr auto kOther = platform::FileSystemKind::Other;

TEST(SizeText, OneDecimalInThousands)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1.0 kB"},
        {1049, "1.0 kB"},
        {1050, "1.1 kB"}, // half rounds up
        {999'949, "999.9 kB"},
        {999'950, "1.0 MB"}, // never "1000.0 kB"
        {1'500'000'000, "1.5 GB"},
        {kFatLimit, "4.3 GB"},
        {5 * kGiB, "5.4 GB"},
        {18'446'744'073'709'551'615ull, "18.4 EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(SizeText, TwoSizesOfOneTextNeverLookEqual)
{
    struct Case {
        std::uint64_t first, second;
        const char* firstText;
        const char* secondText;
    };
    const Case cases[] = {
        {2'100'000, 2'090'000, "2.10 MB", "2.09 MB"},         // "needs 2.1 MB, but only 2.1 MB is free"
        {2'100'000, 1'900'000, "2.1 MB", "1.9 MB"},           // one decimal is enough
        {2'100'001, 2'100'000, "2.100001 MB", "2.100000 MB"}, // down to the byte
        {1'000'000'000'000, 999'999'999'999, "1.000000000 TB", "999.999999999 GB"}, // each in its unit
        {1500, 1499, "1.500 kB", "1.499 kB"},
        {1000, 999, "1.0 kB", "999 bytes"},
        {5'000, 5'000, "5.0 kB", "5.0 kB"}, // equal sizes look equal
    };
    for (const auto& c : cases) {
        const auto [first, second] = SizeTexts(c.first, c.second);
        EXPECT_EQ(first, c.firstText) << c.first;
        EXPECT_EQ(second, c.secondText) << c.second;
    }
}

TEST(SpaceRules, RefusesBeyondTheLimitAndAsksWhenShort)
{
    struct Case {
        const char* what;
        std::uint64_t total;
        platform::VolumeFacts volume;
        SpaceVerdict verdict;
    };
    // The older file of the output's name goes only once the new one is
    // whole, so the join needs its whole total free whatever it replaces.
    const Case cases[] = {
        {"nothing known", 100 * kGiB, {}, SpaceVerdict::Fits},
        {"room enough", 100, {1000, {}}, SpaceVerdict::Fits},
        {"exactly the free space", 1000, {1000, {}}, SpaceVerdict::Fits},
        {"one byte short", 1001, {1000, {}}, SpaceVerdict::ShortOfSpace},
        {"no free space at all", 1, {0, {}}, SpaceVerdict::ShortOfSpace},
        {"FAT at its limit", kFatLimit, {{}, kFat}, SpaceVerdict::Fits},
        {"FAT one byte beyond", kFatLimit + 1, {{}, kFat}, SpaceVerdict::BeyondFileSizeLimit},
        {"the limit goes before free space", 5 * kGiB, {1, kFat}, SpaceVerdict::BeyondFileSizeLimit},
        {"another file system has no limit", 5 * kGiB, {{}, kOther}, SpaceVerdict::Fits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JudgeSpace(c.total, c.volume), c.verdict);
    }
}

} // namespace
} // namespace tess
