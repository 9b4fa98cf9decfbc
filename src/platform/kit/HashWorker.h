// A hash of a whole file computed on a thread of its own, so that the window
// stays responsive and the hash can be stopped: the platforms give the file's
// reads and the digest, this runs them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CheckCalls.h"

namespace tess::platform {

// One algorithm's running state.
class Digest {
public:
    virtual ~Digest() = default;
    virtual void Update(const void* bytes, std::size_t count) = 0;
    // The digest in lower-case hex.
    virtual std::string FinishHex() = 0;
};

// CRC-32 (zlib's), the same on every platform.
std::unique_ptr<Digest> MakeCrc32Digest();

// The digest of `bytes` in memory with `make`'s digest of `kind`, in hex;
// nullopt when it has none for that kind or cannot start one.
std::optional<std::string> HashInMemory(const std::function<std::unique_ptr<Digest>(HashKind)>& make, HashKind kind,
                                        std::string_view bytes);

// Bytes as lower-case hex.
std::string HexOf(const unsigned char* bytes, std::size_t count);

// An open file as the worker reads it: bytes read into `buffer` (0 at the
// end, -1 on failure). The reader closes the file when destroyed.
class FileReader {
public:
    virtual ~FileReader() = default;
    virtual std::int64_t Read(void* buffer, std::uint32_t count) = 0;
};

// The hash runs on a thread that owns its state: the run can be dropped at
// any time, and the thread ends at its next stop check without anyone
// waiting for it on the windows' thread.
class ThreadedHashRun : public HashRun {
public:
    // `open` opens the file on the hash's thread, as an open may block on a
    // slow device; it gives null when the file cannot be opened. A digest
    // is null for a kind that cannot be computed here.
    ThreadedHashRun(std::function<std::unique_ptr<FileReader>()> open, std::vector<std::unique_ptr<Digest>> digests,
                    std::vector<std::uint64_t> pieces = {});
    ~ThreadedHashRun() override;
    ThreadedHashRun(const ThreadedHashRun&) = delete;
    ThreadedHashRun& operator=(const ThreadedHashRun&) = delete;
    HashProgress Poll() override;

    struct State {
        std::function<std::unique_ptr<FileReader>()> open;
        std::vector<std::unique_ptr<Digest>> digests;
        // Empty: every digest covers the whole file. Else one digest per
        // piece, the pieces following each other to the file's end.
        std::vector<std::uint64_t> pieces;
        std::atomic<std::uint64_t> done{0};
        std::atomic<bool> stop{false};
        std::atomic<bool> finished{false};
        std::optional<std::vector<std::string>> result; // written before `finished` is set
    };

private:
    std::shared_ptr<State> m_state;
};

// While one lives, the runs that its thread starts wait, and are handed to
// the hashing together when it goes: one turn of the threads' guard for
// thousands of files instead of one each.
class HashBatch {
public:
    HashBatch();
    ~HashBatch();
    HashBatch(const HashBatch&) = delete;
    HashBatch& operator=(const HashBatch&) = delete;

private:
    std::vector<std::shared_ptr<ThreadedHashRun::State>> m_waiting;
    // Inside another batch of this thread, which then takes the runs.
    bool m_nested;
};

// CheckCalls::StartHashes through `checks`' own StartHash, in one batch.
std::vector<std::unique_ptr<HashRun>> StartHashesTogether(CheckCalls& checks, const std::vector<HashRequest>& files);

// A run of `kinds` over the file that `open` opens, with digests from `make`
// (null for a kind it cannot compute: the run then ends unfinished at once).
std::unique_ptr<HashRun> StartThreadedHash(std::function<std::unique_ptr<FileReader>()> open,
                                           const std::vector<HashKind>& kinds,
                                           const std::function<std::unique_ptr<Digest>(HashKind)>& make);

// A run of `kind` over consecutive pieces of `lengths` bytes of the file
// that `open` opens (CheckCalls::StartPiecesHash).
std::unique_ptr<HashRun> StartThreadedPiecesHash(std::function<std::unique_ptr<FileReader>()> open, HashKind kind,
                                                 const std::vector<std::uint64_t>& lengths,
                                                 const std::function<std::unique_ptr<Digest>(HashKind)>& make);

} // namespace tess::platform
