// Numbered parts: which lists form a sequence, and what such a list lacks.
#include <gtest/gtest.h>

#include "checks/PartSequence.h"
#include "fake/FakePlatform.h"

namespace tess {
namespace {

using fake::Utf8;
using fake::Wide;

bool Exact(const WideString& a, const WideString& b)
{
    return a == b;
}

bool IgnoringCase(const WideString& a, const WideString& b)
{
    fake::FakeFileSystem files;
    fake::FakeChecks checks(files);
    checks.ignoreCase = true;
    return checks.SameFileName(a, b);
}

std::vector<WideString> Names(std::initializer_list<const char*> names)
{
    std::vector<WideString> wide;
    for (const char* name : names)
        wide.push_back(Wide(name));
    return wide;
}

TEST(PartSequence, NamesThePartThatIsMissing)
{
    struct Case {
        const char* what;
        std::vector<WideString> names;
        const char* missing; // nullptr: nothing asked
        const char* shared;  // nullptr: no sequence
    };
    const Case cases[] = {
        {"whole", Names({"video.mkv.001", "video.mkv.002", "video.mkv.003"}), nullptr, "video.mkv"},
        {"whole, in another order", Names({"video.mkv.003", "video.mkv.001", "video.mkv.002"}), nullptr, "video.mkv"},
        {"a gap", Names({"video.mkv.001", "video.mkv.002", "video.mkv.004", "video.mkv.005"}), "video.mkv.003",
         "video.mkv"},
        {"starts above its first", Names({"video.mkv.002", "video.mkv.003"}), "video.mkv.001", "video.mkv"},
        {"a repeat is no gap", Names({"video.mkv.001", "video.mkv.002", "video.mkv.002"}), nullptr, "video.mkv"},
        {"a repeat hiding a gap", Names({"a.001", "a.001", "a.003"}), "a.002", "a"},
        {"numbered from zero", Names({"disk.000", "disk.001", "disk.002"}), nullptr, "disk"},
        {"7-Zip volumes", Names({"archive.7z.001", "archive.7z.003"}), "archive.7z.002", "archive.7z"},
        {"unpadded", Names({"name.1", "name.2", "name.10"}), "name.3", "name"},
        {"padded numbers keep their width", Names({"a.098", "a.100"}), "a.001", "a"},
        {"RAR parts", Names({"video.part1.rar", "video.part3.rar"}), "video.part2.rar", "video.rar"},
        {"RAR parts, padded", Names({"video.part01.rar", "video.part02.rar", "video.part04.rar"}), "video.part03.rar",
         "video.rar"},
        {".part without extension", Names({"video.part2", "video.part3"}), "video.part1", "video"},
        {"split's letters", Names({"xaa", "xab", "xad"}), "xac", "x"},
        {"split's letters after a dot", Names({"video.mkv.aa", "video.mkv.ac"}), "video.mkv.ab", "video.mkv"},
        {"letters that do not start at aa are names", Names({"xay", "xaz", "xbb"}), nullptr, nullptr},
        {"ordinary names are no letters", Names({"notes.md", "notes.rs"}), nullptr, nullptr},
        {"ordinary names with aa among them", Names({"notes.aa", "notes.md"}), "notes.ab", "notes"},
        {"split -d", Names({"x00", "x01", "x03"}), "x02", "x"},
        {"split -d -a 3 with a prefix", Names({"video.mkv_000", "video.mkv_001"}), nullptr, "video.mkv_"},
        {"split -d that does not start at 00 is no split", Names({"track01", "track02"}), nullptr, nullptr},
        {"numbers past three digits, from .998 on", Names({"a.998", "a.999", "a.1000", "a.1002"}), "a.1", "a"},
        {"padded numbers past their width", Names({"a.001", "a.1000"}), "a.002", "a"},
        {"padded numbers of any width", Names({"v.00001", "v.00003"}), "v.00002", "v"},
        {"different stems", Names({"a.001", "b.002"}), nullptr, nullptr},
        {"one of them not numbered", Names({"video.mkv.001", "video.mkv.003", "readme.txt"}), nullptr, nullptr},
        {"a checksum file among the parts", Names({"v.001", "v.003", "v.sha256"}), nullptr, nullptr},
        {"years are no part numbers", Names({"report.2024", "report.2026"}), nullptr, nullptr},
        {"one file", Names({"video.mkv.002"}), nullptr, nullptr},
        {"upper-case letters are no split suffix", Names({"fileAA", "fileAC"}), nullptr, nullptr},
        {"names without numbers", Names({"a.txt", "b.txt"}), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sequence = FindPartSequence(c.names, Exact);
        ASSERT_EQ(sequence.has_value(), c.shared != nullptr);
        if (!sequence)
            continue;
        const auto missing = MissingPart(*sequence);
        EXPECT_EQ(missing ? Utf8(*missing) : "(none)", c.missing ? c.missing : "(none)");
        const auto shared = SharedName(*sequence);
        EXPECT_EQ(shared ? Utf8(*shared) : "(none)", c.shared);
    }
}

TEST(PartSequence, TellsRepeatsAndOrder)
{
    struct Case {
        const char* what;
        std::vector<WideString> names;
        const char* repeated; // nullptr: none
        int backwardsAt;      // the index of the first part that comes too late; -1: in order
        std::vector<std::size_t> order;
    };
    const Case cases[] = {
        {"in order", Names({"a.001", "a.002", "a.003"}), nullptr, -1, {0, 1, 2}},
        {"as Send To hands them over", Names({"a.003", "a.001", "a.002"}), nullptr, 0, {1, 2, 0}},
        {"the last two swapped", Names({"a.001", "a.003", "a.002"}), nullptr, 1, {0, 2, 1}},
        {"listed twice, in order", Names({"a.001", "a.001", "a.002"}), "a.001", -1, {0, 1, 2}},
        {"listed twice, out of order", Names({"a.002", "a.001", "a.002"}), "a.002", 0, {1, 0, 2}},
        {"split's letters", Names({"xab", "xaa"}), nullptr, 0, {1, 0}},
        {"numbers, not text, decide", Names({"a.9", "a.10"}), nullptr, -1, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sequence = FindPartSequence(c.names, Exact);
        ASSERT_TRUE(sequence);
        const auto repeated = RepeatedPart(*sequence);
        EXPECT_EQ(repeated ? Utf8(*repeated) : "(none)", c.repeated ? c.repeated : "(none)");
        const auto backwards = FirstOutOfOrder(*sequence);
        EXPECT_EQ(backwards ? static_cast<int>(backwards->first) : -1, c.backwardsAt);
        EXPECT_EQ(OrderOfNumbers(*sequence), c.order);
    }
}

TEST(PartSequence, StemsCompareAsTheFileSystemDoes)
{
    const auto names = Names({"Video.MKV.001", "video.mkv.003"});
    EXPECT_FALSE(FindPartSequence(names, Exact));
    const auto sequence = FindPartSequence(names, IgnoringCase);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(Utf8(MissingPart(*sequence).value_or(u"")), "Video.MKV.002");
}

} // namespace
} // namespace tess
