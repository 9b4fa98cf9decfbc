// Checksum files and split sets as the real tools make them: each file that
// a tool writes is read, its algorithm told, and the digest it gives matches
// the hash of the real file. A tool that is not installed skips its case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "checks/ChecksumCatalog.h"
#include "checks/ChecksumFile.h"
#include "checks/Par2File.h"
#include "checks/PartSequence.h"
#include "platform/Utf.h"
#include "platform/posix/PosixChecks.h"
#include "platform/posix/PosixFiles.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using platform::HashKind;

class RealToolsTest : public ::testing::Test {
protected:
    RealToolsTest()
    {
        m_dir = fs::temp_directory_path() / ("tessaline-tools-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        std::mt19937 random(23);
        std::string bytes(300'000, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        Write("v.iso", bytes);
    }
    ~RealToolsTest() override { fs::remove_all(m_dir); }

    static bool Have(const std::string& tool)
    {
        return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    // A case of a table whose tool is missing is noted; the test then ends
    // as skipped once the other cases have run.
    bool Available(const std::string& tool)
    {
        if (Have(tool))
            return true;
        m_missing += " " + tool;
        return false;
    }
    void TearDown() override
    {
        if (!m_missing.empty() && !HasFailure())
            GTEST_SKIP() << "not installed, their cases not run:" << m_missing;
    }
    std::string m_missing;
    // Runs `command` in the folder; gpg keeps its home there too.
    bool Run(const std::string& command) const
    {
        const std::string full = "cd '" + m_dir.string() + "' && export GNUPGHOME='" + m_dir.string() +
                                 "/.gnupg' && { " + command + "; } >/dev/null 2>&1";
        return std::system(("mkdir -p -m 700 '" + m_dir.string() + "/.gnupg' && " + full).c_str()) == 0;
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The digests of the real file, as the program computes them.
    std::optional<std::vector<std::string>> Hash(const std::string& name, const std::vector<HashKind>& kinds)
    {
        posix::PosixChecks checks;
        const auto run =
            checks.StartHash(platform::FromUtf8((m_dir / name).string()), kinds, platform::HashSource::Any);
        for (;;) {
            const auto progress = run->Poll();
            if (progress.finished)
                return progress.digests;
            std::this_thread::yield();
        }
    }
    fs::path m_dir;
};

TEST_F(RealToolsTest, EveryChecksumFileIsReadRight)
{
    struct Case {
        const char* tool;    // skipped when missing
        std::string command; // run in the folder
        std::string file;    // what it wrote
        HashKind kind;
    };
    const Case cases[] = {
        {"md5sum", "md5sum v.iso > MD5SUMS", "MD5SUMS", HashKind::Md5},
        {"sha1sum", "sha1sum -b v.iso > v.iso.sha1", "v.iso.sha1", HashKind::Sha1},
        {"sha224sum", "sha224sum v.iso > SHA224SUMS", "SHA224SUMS", HashKind::Sha224},
        {"sha256sum", "sha256sum v.iso > SHA256SUMS", "SHA256SUMS", HashKind::Sha256},
        {"sha256sum", "sha256sum v.iso > v.iso.sha256sum", "v.iso.sha256sum", HashKind::Sha256},
        {"sha256sum", "sha256sum --tag v.iso > checksums.txt", "checksums.txt", HashKind::Sha256},
        {"sha256sum", "sha256sum v.iso | cut -c1-64 > v.iso.sha256", "v.iso.sha256", HashKind::Sha256},
        {"sha384sum", "sha384sum v.iso > SHA384SUMS", "SHA384SUMS", HashKind::Sha384},
        {"sha512sum", "sha512sum v.iso > SHA512SUMS", "SHA512SUMS", HashKind::Sha512},
        {"b2sum", "b2sum v.iso > B2SUMS", "B2SUMS", HashKind::Blake2b512},
        {"b2sum", "b2sum --tag v.iso > v.txt", "v.txt", HashKind::Blake2b512},
        {"cksum", "cksum -a sha512 v.iso > v.txt", "v.txt", HashKind::Sha512},
        {"rhash", "rhash --sfv v.iso > v.sfv", "v.sfv", HashKind::Crc32},
        {"rhash", "rhash --sha3-256 v.iso > v.iso.sha3", "v.iso.sha3", HashKind::Sha3_256},
        {"rhash", "rhash --bsd --sha3-512 v.iso > v.txt", "v.txt", HashKind::Sha3_512},
        {"rhash", "rhash --sha256 v.iso > SHA256SUMS", "SHA256SUMS", HashKind::Sha256},
        {"cksfv", "cksfv v.iso > release.sfv", "release.sfv", HashKind::Crc32},
        {"openssl", "openssl dgst -sha384 v.iso > v.txt", "v.txt", HashKind::Sha384},
        {"openssl", "openssl dgst -sha3-224 v.iso > v.txt", "v.txt", HashKind::Sha3_224},
        {"gpg", "gpg --print-md SHA256 v.iso > v.iso.sha256", "v.iso.sha256", HashKind::Sha256},
        {"gpg", "gpg --print-md SHA512 v.iso > v.iso.sha512", "v.iso.sha512", HashKind::Sha512},
        {"gpg", "gpg --print-md MD5 v.iso > v.iso.md5", "v.iso.md5", HashKind::Md5},
        {"iconv", "sha256sum v.iso | iconv -t UTF-16 > v.iso.sha256", "v.iso.sha256", HashKind::Sha256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        if (!Available(c.tool))
            continue;
        ASSERT_TRUE(Run(c.command));
        const auto lines = ParseChecksumFile(Read(c.file), platform::FromUtf8(c.file));
        ASSERT_EQ(lines.size(), 1u) << Read(c.file);
        EXPECT_EQ(lines[0].name, "v.iso");
        ASSERT_EQ(lines[0].kind, c.kind);
        const auto digests = Hash("v.iso", {c.kind});
        ASSERT_TRUE(digests);
        EXPECT_EQ(lines[0].digest, (*digests)[0]);
        fs::remove(m_dir / c.file);
    }
}

TEST_F(RealToolsTest, EscapedNamesAreReadAsWritten)
{
    if (!Run("cp v.iso 'new\nline' && sha256sum 'new\nline' > SHA256SUMS"))
        GTEST_SKIP() << "sha256sum cannot name the file";
    const auto lines = ParseChecksumFile(Read("SHA256SUMS"), u"SHA256SUMS");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "new\nline");
}

TEST_F(RealToolsTest, ARecoverySetNamesEachPartWithItsMd5)
{
    if (!Have("par2") || !Have("split"))
        GTEST_SKIP() << "par2 or split is not installed";
    ASSERT_TRUE(Run("split -b 100000 -d v.iso v.iso. && par2 create -q -r5 v.par2 v.iso.00 v.iso.01 v.iso.02"));
    posix::PosixChecks checks;
    const auto lines =
        ParsePar2(Read("v.par2"), [&](std::string_view bytes) { return checks.HashBytes(HashKind::Md5, bytes); });
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> names;
    for (const auto& line : lines) {
        names.push_back(line.name);
        EXPECT_EQ(line.kind, HashKind::Md5);
        EXPECT_EQ(line.size, fs::file_size(m_dir / line.name));
        const auto digests = Hash(line.name, {HashKind::Md5});
        ASSERT_TRUE(digests);
        EXPECT_EQ(line.digest, (*digests)[0]) << line.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"v.iso.00", "v.iso.01", "v.iso.02"}));
}

// A recovery set as par2 makes it, then damaged as users find theirs: the
// catalog gives each part the MD5 of its right bytes, from wherever a whole
// copy of its packets is, and names the index the user knows the set by.
TEST_F(RealToolsTest, ARecoverySetIsReadFromItsWholePackets)
{
    if (!Have("par2") || !Have("split"))
        GTEST_SKIP() << "par2 or split is not installed";
    ASSERT_TRUE(Run("split -b 100000 -a 3 --numeric-suffixes=1 v.iso p. && "
                    "par2 create -q -q -b60 -r10 -n2 p.par2 p.001 p.002 p.003"));
    const std::vector<std::string> parts{"p.001", "p.002", "p.003"};
    std::vector<std::string> right;
    for (const auto& part : parts)
        right.push_back((*Hash(part, {HashKind::Md5}))[0]);
    // The volume of the fewest slices, which is read first without an index.
    std::string smallest;
    std::uint64_t fewest = UINT64_MAX;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const auto name = ReadRecoveryFileName(platform::FromUtf8(entry.path().filename().string()));
        if (name && name->volume && name->slices < fewest) {
            fewest = name->slices;
            smallest = entry.path().filename().string();
        }
    }
    ASSERT_FALSE(smallest.empty());

    posix::PosixChecks checks;
    const auto packetAt = [](const std::string& bytes, std::string_view type, std::string_view named = {}) {
        for (auto at = bytes.find(type); at != std::string::npos; at = bytes.find(type, at + 1))
            if (bytes.compare(at + 16 + 56, named.size(), named) == 0)
                return at - 48;
        ADD_FAILURE() << "no such packet";
        return std::string::npos;
    };
    const auto flip = [](std::string& bytes, std::size_t at) { bytes[at] = static_cast<char>(bytes[at] ^ 0x10); };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::string index;   // the file the entries name
        std::string damaged; // the part that no longer matches
    } cases[] = {
        {"as par2 made it", [](const fs::path&) {}, "p.par2", ""},
        {"a flipped byte in a file-description packet of the index",
         [&](const fs::path&) {
             std::string index = Read("case/p.par2");
             flip(index, packetAt(index, std::string_view("PAR 2.0\0FileDesc", 16), "p.002") + 64 + 20);
             Write("case/p.par2", index);
         },
         "p.par2", ""},
        {"the index named like an album, without its volumes",
         [&](const fs::path& dir) {
             for (const auto& entry : fs::directory_iterator(dir))
                 if (entry.path().filename().string().find(".vol") != std::string::npos)
                     fs::remove(entry.path());
             fs::rename(dir / "p.par2", dir / "Now.Music.Vol.45.par2");
         },
         "Now.Music.Vol.45.par2", ""},
        {"the index deleted", [](const fs::path& dir) { fs::remove(dir / "p.par2"); }, smallest, ""},
        {"a damaged part",
         [&](const fs::path&) {
             std::string part = Read("case/p.002");
             flip(part, 5000);
             Write("case/p.002", part);
         },
         "p.par2", "p.002"},
        {"a length of 2^63 in the index's first packet",
         [&](const fs::path&) {
             std::string index = Read("case/p.par2");
             index.replace(8, 8, std::string(7, '\0') + "\x80");
             Write("case/p.par2", index);
         },
         "p.par2", ""},
        {"a main packet claiming 2^32 - 1 files, its packet MD5 made right",
         [&](const fs::path&) {
             std::string index = Read("case/p.par2");
             const std::size_t main = packetAt(index, std::string_view("PAR 2.0\0Main\0\0\0\0", 16));
             index.replace(main + 64 + 8, 4, "\xff\xff\xff\xff");
             std::size_t length = 0;
             for (int i = 7; i >= 0; --i)
                 length = length << 8 | static_cast<unsigned char>(index[main + 8 + i]);
             const std::string hex =
                 *checks.HashBytes(HashKind::Md5, std::string_view(index).substr(main + 32, length - 32));
             for (std::size_t i = 0; i < 16; ++i)
                 index[main + 16 + i] = static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
             Write("case/p.par2", index);
         },
         "p.par2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = m_dir / "case";
        fs::remove_all(dir);
        fs::create_directory(dir);
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().starts_with("p."))
                fs::copy_file(entry.path(), dir / entry.path().filename());
        c.damage(dir);

        posix::PosixFileSystem files;
        const auto catalog = ReadChecksumCatalog(files, checks, {platform::FromUtf8((dir / "p.001").string())});
        ASSERT_EQ(catalog.entries.size(), parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const CatalogEntry& entry = catalog.entries[i];
            EXPECT_EQ(platform::ToUtf8(entry.name), parts[i]);
            EXPECT_EQ(platform::ToUtf8(entry.file), (dir / c.index).string());
            EXPECT_EQ(entry.digest, right[i]) << parts[i];
            EXPECT_EQ(entry.size, fs::file_size(dir / parts[i]));
            const bool damaged = parts[i] == c.damaged;
            EXPECT_EQ((*Hash("case/" + parts[i], {HashKind::Md5}))[0] != entry.digest, damaged) << parts[i];
        }
        // par2 itself agrees: every part is right, or the damaged one is not.
        EXPECT_EQ(Run("cd case && par2 verify -q -q -t1 '" + c.index + "'"), c.damaged.empty());
    }
}

TEST_F(RealToolsTest, RealSplitSetsAreWholeSequences)
{
    struct Case {
        const char* tool;
        std::string command;
        std::string prefix; // of the parts' names
        const char* shared;
    };
    const Case cases[] = {
        {"split", "split -b 100000 v.iso", "x", "x"},
        {"split", "split -b 100000 -d v.iso", "x", "x"},
        {"split", "split -b 100000 -d -a 3 v.iso v.iso.", "v.iso.", "v.iso"},
        {"split", "split -b 20000 v.iso v.iso.", "v.iso.", "v.iso"},
        {"7zz", "7zz a -mx0 -v100k archive.7z v.iso", "archive.7z.", "archive.7z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        if (!Available(c.tool))
            continue;
        ASSERT_TRUE(Run(c.command));
        std::vector<WideString> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (const std::string name = entry.path().filename().string();
                name.starts_with(c.prefix) && name != "v.iso")
                names.push_back(platform::FromUtf8(name));
        std::sort(names.begin(), names.end());
        ASSERT_GE(names.size(), 2u);
        const auto same = [](const WideString& a, const WideString& b) { return a == b; };
        const auto sequence = FindPartSequence(names, same);
        ASSERT_TRUE(sequence);
        EXPECT_FALSE(MissingPart(*sequence)) << platform::ToUtf8(*MissingPart(*sequence));
        EXPECT_FALSE(RepeatedPart(*sequence));
        EXPECT_FALSE(FirstOutOfOrder(*sequence));
        EXPECT_EQ(platform::ToUtf8(SharedName(*sequence).value_or(u"")), c.shared);
        // One part gone from the middle is named.
        const WideString gone = names[1];
        names.erase(names.begin() + 1);
        const auto gap = FindPartSequence(names, same);
        ASSERT_TRUE(gap);
        EXPECT_EQ(platform::ToUtf8(MissingPart(*gap).value_or(u"")), platform::ToUtf8(gone));
        for (const auto& name : names)
            fs::remove(m_dir / platform::ToUtf8(name));
        fs::remove(m_dir / platform::ToUtf8(gone));
    }
}

} // namespace
} // namespace tess
