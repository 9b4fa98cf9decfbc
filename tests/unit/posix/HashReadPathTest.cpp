// The checks' hashes open a file exactly as a join opens its inputs: what the
// join would refuse, the hash refuses too, and no name reaches another file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Utf.h"
#include "platform/posix/PosixChecks.h"
#include "platform/posix/PosixFiles.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

class HashReadPathTest : public ::testing::Test {
protected:
    HashReadPathTest() : m_dir(fs::temp_directory_path() / ("tessaline-hashpath-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
    }
    ~HashReadPathTest() override { fs::remove_all(m_dir); }

    // The digests the hash gives, or nullopt when it could not read the file.
    static std::optional<std::vector<std::string>> Hash(const WideString& name)
    {
        posix::PosixChecks checks;
        const auto run = checks.StartHash(name, {platform::HashKind::Crc32}, platform::HashSource::Any);
        for (;;) {
            const auto progress = run->Poll();
            if (progress.finished)
                return progress.digests;
            std::this_thread::yield();
        }
    }
    WideString Name(const std::string& leaf) const { return platform::FromUtf8((m_dir / leaf).string()); }

    fs::path m_dir;
};

TEST_F(HashReadPathTest, RefusesWhatAJoinRefuses)
{
    fs::create_directory(m_dir / "folder");
    ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(m_dir / "gone", m_dir / "dangling");
    // A name with a lone surrogate has no bytes; written as U+FFFD it would
    // name this other file.
    std::ofstream(m_dir / "a\xef\xbf\xbd.bin") << "another file";
    const WideString undecodable = Name("a") + u"\xD800.bin";

    const struct {
        const char* what;
        WideString name;
    } cases[] = {
        {"a folder", Name("folder")},
        {"a FIFO, without waiting for a writer", Name("fifo")},
        {"a dangling link", Name("dangling")},
        {"a missing file", Name("missing")},
        {"a name with a lone surrogate", undecodable},
    };
    posix::PosixFileSystem files;
    for (const auto& c : cases) {
        EXPECT_EQ(files.OpenInput(c.name), platform::kInvalidFile) << c.what;
        EXPECT_EQ(Hash(c.name), std::nullopt) << c.what;
    }
}

TEST_F(HashReadPathTest, ReadsWhatAJoinReads)
{
    std::ofstream(m_dir / "part.bin") << "123456789";
    fs::create_symlink(m_dir / "part.bin", m_dir / "link");
    // CRC-32 of "123456789", the check value of the algorithm.
    for (const char* leaf : {"part.bin", "link"})
        EXPECT_EQ(Hash(Name(leaf)), (std::vector<std::string>{"cbf43926"})) << leaf;
}

// Files started together are hashed as each alone is: around the size below
// which no readahead is asked for, and one long enough to be read ahead; a
// file that cannot be read among them gives nothing and holds up no other.
TEST_F(HashReadPathTest, FilesStartedTogetherGiveWhatEachGivesAlone)
{
    const struct {
        const char* leaf;
        std::size_t size; // SIZE_MAX: no such file
    } files[] = {
        {"empty", 0},
        {"nine", 9},
        {"missing", SIZE_MAX},
        {"readahead-size", 128 << 10},
        {"just-above", (128 << 10) + 1},
        {"long", (3 << 20) + 5},
    };
    posix::PosixChecks checks;
    std::vector<platform::HashRequest> requests;
    std::vector<std::optional<std::string>> expected;
    for (const auto& file : files) {
        if (file.size != SIZE_MAX) {
            std::string bytes(file.size, '\0');
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
            std::ofstream(m_dir / file.leaf, std::ios::binary) << bytes;
            expected.push_back(checks.HashBytes(platform::HashKind::Crc32, bytes));
        } else {
            expected.push_back(std::nullopt);
        }
        requests.push_back({Name(file.leaf), {platform::HashKind::Crc32}, platform::HashSource::Any});
    }
    const auto runs = checks.StartHashes(requests);
    ASSERT_EQ(runs.size(), requests.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(files[i].leaf);
        platform::HashProgress progress;
        while (!(progress = runs[i]->Poll()).finished)
            std::this_thread::yield();
        const auto alone = Hash(requests[i].name);
        EXPECT_EQ(progress.digests, alone);
        if (expected[i])
            EXPECT_EQ(progress.digests, (std::vector<std::string>{*expected[i]}));
        else
            EXPECT_EQ(progress.digests, std::nullopt);
    }
}

} // namespace
} // namespace tess
