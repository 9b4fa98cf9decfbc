// Numbered parts: which lists form a sequence, and what such a list lacks.
#include <gtest/gtest.h>

#include "fake/FakePlatform.h"
#include "checks/PartSequence.h"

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
        {"a repeat, nothing else", Names({"video.mkv.001", "video.mkv.002", "video.mkv.002"}), "video.mkv.003",
         "video.mkv"},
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
        {"split's letters after a dot", Names({"video.mkv.ab", "video.mkv.ac"}), "video.mkv.aa", "video.mkv"},
        {"letters that start late", Names({"xay", "xaz", "xbb"}), "xaa", "x"},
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

TEST(PartSequence, StemsCompareAsTheFileSystemDoes)
{
    const auto names = Names({"Video.MKV.001", "video.mkv.003"});
    EXPECT_FALSE(FindPartSequence(names, Exact));
    const auto sequence = FindPartSequence(names, IgnoringCase);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(Utf8(MissingPart(*sequence).value_or(u"")), "Video.MKV.002");
}

TEST(PartSequence, FileNameOfAPath)
{
    EXPECT_EQ(Utf8(FileNameOf(u"/in/video.mkv.001")), "video.mkv.001");
    EXPECT_EQ(Utf8(FileNameOf(u"video.mkv.001")), "video.mkv.001");
}

} // namespace
} // namespace tess
