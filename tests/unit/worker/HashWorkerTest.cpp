// The threaded hash of the real programs: files started together are all
// hashed, each whole, short ones on the hash's thread and the rest of long
// ones read ahead; a file is closed by the time its hash says it is done;
// and files whose reads block, once dropped, hold up no later hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/kit/HashWorker.h"

namespace tess::platform {
namespace {

// Bytes in memory read as a file: reads of at most `step` bytes; a read
// fails at `failAt` bytes; a read from `gateAt` bytes on waits for `gate`
// first, when given.
struct MemoryFile {
    explicit MemoryFile(std::string content = {}) : bytes(std::move(content)) {}
    std::string bytes;
    std::size_t step = 1 << 20;
    std::size_t failAt = std::string::npos;
    std::shared_future<void> gate;
    std::size_t gateAt = 0;
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
};

class MemoryReader : public FileReader {
public:
    explicit MemoryReader(MemoryFile file) : m_file(std::move(file)) {}
    ~MemoryReader() override { *m_file.closed = true; }
    std::int64_t Read(void* buffer, std::uint32_t count) override
    {
        ++*m_file.reads;
        if (m_file.gate.valid() && m_at >= m_file.gateAt)
            m_file.gate.wait();
        if (m_at >= m_file.failAt)
            return -1;
        const std::size_t n = std::min<std::size_t>({count, m_file.step, m_file.bytes.size() - m_at});
        std::memcpy(buffer, m_file.bytes.data() + m_at, n);
        m_at += n;
        return static_cast<std::int64_t>(n);
    }

private:
    MemoryFile m_file;
    std::size_t m_at = 0;
};

std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
    return bytes;
}

std::unique_ptr<Digest> MakeCrc(HashKind)
{
    return MakeCrc32Digest();
}

std::unique_ptr<HashRun> Start(const MemoryFile& file, const std::vector<std::uint64_t>& pieces = {})
{
    auto open = [file] { return std::make_unique<MemoryReader>(file); };
    if (pieces.empty())
        return StartThreadedHash(open, {HashKind::Crc32}, MakeCrc);
    return StartThreadedPiecesHash(open, HashKind::Crc32, pieces, MakeCrc);
}

HashProgress WaitFinished(HashRun& run)
{
    for (;;) {
        HashProgress progress = run.Poll();
        if (progress.finished)
            return progress;
        std::this_thread::yield();
    }
}

std::string CrcOf(std::string_view bytes)
{
    return *HashInMemory(MakeCrc, HashKind::Crc32, bytes);
}

TEST(HashWorkerTest, FilesStartedTogetherAreEachHashedWholeAndClosedWhenDone)
{
    struct Case {
        const char* what;
        std::size_t size;
        std::size_t step;
        std::size_t failAt = std::string::npos;
        std::vector<std::uint64_t> pieces = {};
    };
    const Case cases[] = {
        {"empty", 0, 1 << 20},
        {"short", 4096, 1 << 20},
        {"exactly two reads: the end is read on the hash's thread", 2 << 20, 1 << 20},
        {"long: the rest read ahead", (9 << 20) + 17, 1 << 20},
        {"long in short reads: nothing read ahead", 3 << 20, 4096},
        {"long, failing while read ahead", 9 << 20, 1 << 20, 5 << 20},
        {"long, failing before", 9 << 20, 1 << 20, 1 << 20},
        {"long in pieces across the point of reading ahead",
         5 << 20,
         1 << 20,
         std::string::npos,
         {(2 << 20) - 3, 0, (3 << 20) + 3}},
        {"long in pieces that end before it", 5 << 20, 1 << 20, std::string::npos, {4 << 20}},
    };
    std::vector<MemoryFile> files;
    std::vector<std::unique_ptr<HashRun>> runs;
    // Many times over, all started before any is polled.
    for (int round = 0; round < 4; ++round)
        for (const auto& c : cases) {
            MemoryFile file;
            file.bytes = Bytes(c.size, static_cast<unsigned>(round));
            file.step = c.step;
            file.failAt = c.failAt;
            runs.push_back(Start(file, c.pieces));
            files.push_back(std::move(file));
        }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i % std::size(cases)];
        SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(i / std::size(cases)));
        const HashProgress progress = WaitFinished(*runs[i]);
        EXPECT_TRUE(*files[i].closed) << "closed by the time the hash is done";
        const std::string& bytes = files[i].bytes;
        std::uint64_t total = 0;
        for (const auto length : c.pieces)
            total += length;
        if (c.failAt != std::string::npos || (!c.pieces.empty() && total != bytes.size())) {
            EXPECT_EQ(progress.digests, std::nullopt);
            continue;
        }
        ASSERT_TRUE(progress.digests);
        EXPECT_EQ(progress.bytesDone, bytes.size());
        if (c.pieces.empty()) {
            EXPECT_EQ(*progress.digests, std::vector<std::string>{CrcOf(bytes)});
            continue;
        }
        std::vector<std::string> expected;
        std::size_t at = 0;
        for (const auto length : c.pieces) {
            expected.push_back(CrcOf(std::string_view(bytes).substr(at, length)));
            at += length;
        }
        EXPECT_EQ(*progress.digests, expected);
    }
}

// Two files started one after the other are read at the same time: the
// second does not wait for the first, however long the first takes.
TEST(HashWorkerTest, TwoFilesAreHashedAtOnce)
{
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    MemoryFile first, second;
    first.bytes = Bytes(4096, 3);
    second.bytes = Bytes(4096, 4);
    first.gate = gate;
    second.gate = gate;
    const auto one = Start(first);
    const auto two = Start(second);
    // Both reads begin while neither can end.
    while (*first.reads == 0 || *second.reads == 0)
        std::this_thread::yield();
    release.set_value();
    EXPECT_EQ(WaitFinished(*one).digests, std::vector<std::string>{CrcOf(first.bytes)});
    EXPECT_EQ(WaitFinished(*two).digests, std::vector<std::string>{CrcOf(second.bytes)});
}

// Four small files started together are all read at the same time: small
// files cost their opens and reads, which the threads make side by side.
TEST(HashWorkerTest, FourFilesAreHashedAtOnce)
{
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    std::vector<MemoryFile> files(4);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].bytes = Bytes(4096, static_cast<unsigned char>(10 + i));
        files[i].gate = gate;
    }
    std::vector<std::unique_ptr<HashRun>> runs;
    for (const auto& file : files)
        runs.push_back(Start(file));
    // Every read begins while none can end.
    while (std::any_of(files.begin(), files.end(), [](const MemoryFile& file) { return *file.reads == 0; }))
        std::this_thread::yield();
    release.set_value();
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(WaitFinished(*runs[i]).digests, std::vector<std::string>{CrcOf(files[i].bytes)});
}

// Reads that never return, short and long files alike, dropped by a check
// that was cancelled: the next check's files are hashed all the same.
TEST(HashWorkerTest, DroppedFilesWhoseReadsBlockHoldUpNoLaterHash)
{
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    std::vector<MemoryFile> blocked;
    for (const std::size_t size : {std::size_t{4096}, std::size_t{9 << 20}, std::size_t{4096}}) {
        blocked.push_back(MemoryFile{Bytes(size, 1)});
        blocked.back().gate = gate;
    }
    // The long one blocks while read ahead: its first reads go through.
    blocked[1].gateAt = 3 << 20;
    {
        std::vector<std::unique_ptr<HashRun>> stuck;
        for (const auto& file : blocked)
            stuck.push_back(Start(file));
        // Dropped as a cancelled check drops them.
    }
    const MemoryFile next{Bytes(3 << 20, 2)};
    const auto run = Start(next);
    const HashProgress progress = WaitFinished(*run);
    ASSERT_TRUE(progress.digests);
    EXPECT_EQ(*progress.digests, std::vector<std::string>{CrcOf(next.bytes)});
    release.set_value();
}

} // namespace
} // namespace tess::platform
