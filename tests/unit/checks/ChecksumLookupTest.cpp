// Finding the checksum of an output among the files beside its parts.
#include <gtest/gtest.h>

#include "fake/FakePlatform.h"
#include "checks/ChecksumLookup.h"

namespace tess {
namespace {

using fake::Utf8;
using fake::Wide;
using platform::HashKind;

const std::string kSha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string kOther = "0000000000000000000000000000000000000000000000000000000000000001";
const std::string kMd5 = "d41d8cd98f00b204e9800998ecf8427e";

struct LookupCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // beside the parts in /in
    std::string output;
    bool ignoreCase;
    const char* file; // the checksum file found; nullptr: none
    HashKind kind;
    std::string digest;
};

TEST(ChecksumLookup, FindsTheChecksumThatDescribesTheOutput)
{
    const LookupCase cases[] = {
        {"by the parts' shared name",
         {{"video.mkv.sha256", kSha256 + "  video.mkv\n"}},
         "/out/video.mkv",
         false,
         "/in/video.mkv.sha256",
         HashKind::Sha256,
         kSha256},
        {"by the output's name",
         {{"film.md5", kMd5 + " *film.mkv\n"}, {"film.mkv.md5", kMd5 + " *film.mkv\n"}},
         "/out/film.mkv",
         false,
         "/in/film.mkv.md5",
         HashKind::Md5,
         kMd5},
        {"the output's name goes first",
         {{"video.mkv.sha256", kOther + "  video.mkv\n"}, {"joined.bin.sha256", kSha256 + "  joined.bin\n"}},
         "/out/joined.bin",
         false,
         "/in/joined.bin.sha256",
         HashKind::Sha256,
         kSha256},
        {"a line of SHA256SUMS",
         {{"SHA256SUMS", kOther + "  other.iso\n" + kSha256 + "  video.mkv\n"}},
         "/out/video.mkv",
         false,
         "/in/SHA256SUMS",
         HashKind::Sha256,
         kSha256},
        {"a line of any .sfv",
         {{"release.sfv", "; sfv\nvideo.mkv 1A2B3C4D\n"}},
         "/out/x.bin",
         false,
         "/in/release.sfv",
         HashKind::Crc32,
         "1a2b3c4d"},
        {"a line of any .sha file",
         {{"all.sha512", "SHA512 (video.mkv) = " + kSha256 + kSha256 + "\n"}},
         "/out/x.bin",
         false,
         "/in/all.sha512",
         HashKind::Sha512,
         kSha256 + kSha256},
        {"the split tools' .crc",
         {{"video.mkv.crc", "filename=video.mkv\nsize=3\ncrc32=0A0B0C0D\n"}},
         "/out/x.bin",
         false,
         "/in/video.mkv.crc",
         HashKind::Crc32,
         "0a0b0c0d"},
        {"a list that names neither",
         {{"SHA256SUMS", kSha256 + "  other.iso\n"}},
         "/out/x.bin",
         false,
         nullptr,
         HashKind::Sha256,
         ""},
        {"a file named so that names another file",
         {{"video.mkv.sha256", kSha256 + "  other.iso\n"}},
         "/out/x.bin",
         false,
         nullptr,
         HashKind::Sha256,
         ""},
        {"names differ in case on Linux",
         {{"VIDEO.MKV.SHA256", kSha256 + "  VIDEO.MKV\n"}},
         "/out/x.bin",
         false,
         nullptr,
         HashKind::Sha256,
         ""},
        {"names differ in case on Windows",
         {{"VIDEO.MKV.SHA256", kSha256 + "  VIDEO.MKV\n"}},
         "/out/x.bin",
         true,
         "/in/VIDEO.MKV.SHA256",
         HashKind::Sha256,
         kSha256},
        {"sums in upper case on Windows",
         {{"sha256sums", kSha256 + "  video.mkv\n"}},
         "/out/x.bin",
         true,
         "/in/sha256sums",
         HashKind::Sha256,
         kSha256},
        {"nothing beside the parts", {}, "/out/video.mkv", false, nullptr, HashKind::Sha256, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::FakeFileSystem files;
        fake::FakeChecks checks(files);
        checks.ignoreCase = c.ignoreCase;
        files.AddFile(u"/in").kind = platform::FileKind::Directory;
        files.AddFile(u"/in/video.mkv.001", "A");
        files.AddFile(u"/in/video.mkv.002", "B");
        for (const auto& [name, text] : c.files)
            files.AddFile(Wide("/in/" + name), text);
        const auto found = FindChecksum(files, checks, {u"/in/video.mkv.001", u"/in/video.mkv.002"}, Wide(c.output));
        ASSERT_EQ(found.has_value(), c.file != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(Utf8(found->file), c.file);
        EXPECT_EQ(found->kind, c.kind);
        EXPECT_EQ(found->digest, c.digest);
        EXPECT_EQ(files.OpenHandles(), 0);
    }
}

TEST(ChecksumLookup, LooksInEveryFolderOfTheListInListOrder)
{
    fake::FakeFileSystem files;
    fake::FakeChecks checks(files);
    for (const char16_t* dir : {u"/a", u"/b", u"/c"})
        files.AddFile(dir).kind = platform::FileKind::Directory;
    files.AddFile(u"/a/one.bin", "1");
    files.AddFile(u"/b/two.bin", "2");
    files.AddFile(u"/c/three.bin", "3");
    files.AddFile(u"/c/out.bin.sha256", kOther + "  out.bin\n");
    files.AddFile(u"/b/out.bin.sha256", kSha256 + "  out.bin\n");
    const auto found = FindChecksum(files, checks, {u"/a/one.bin", u"/b/two.bin", u"/c/three.bin"}, u"/d/out.bin");
    ASSERT_TRUE(found);
    EXPECT_EQ(Utf8(found->file), "/b/out.bin.sha256");
    EXPECT_EQ(found->digest, kSha256);
}

TEST(ChecksumLookup, PassesOverWhatCannotBeRead)
{
    fake::FakeFileSystem files;
    fake::FakeChecks checks(files);
    files.AddFile(u"/in").kind = platform::FileKind::Directory;
    files.AddFile(u"/in/a.bin", "1");
    files.AddFile(u"/in/out.bin.md5", kMd5 + "  out.bin\n").readable = false;
    files.AddFile(u"/in/out.bin.sha1", std::string(5 << 20, 'x')); // too large to be one
    files.AddFile(u"/in/out.bin.sha256", kSha256 + "  out.bin\n");
    const auto found = FindChecksum(files, checks, {u"/in/a.bin", u"/gone/b.bin"}, u"/out/out.bin");
    ASSERT_TRUE(found);
    EXPECT_EQ(Utf8(found->file), "/in/out.bin.sha256");
    EXPECT_EQ(files.OpenHandles(), 0);
}

} // namespace
} // namespace tess
