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
#include <thread>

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

// Bytes as lower-case hex.
std::string HexOf(const unsigned char* bytes, std::size_t count);

// An open file as the worker reads it: bytes read into `buffer` (0 at the
// end, -1 on failure). The reader closes the file when destroyed.
class FileReader {
public:
    virtual ~FileReader() = default;
    virtual std::int64_t Read(void* buffer, std::uint32_t count) = 0;
};

class ThreadedHashRun : public HashRun {
public:
    // `reader` is null when the file could not be opened.
    ThreadedHashRun(std::unique_ptr<FileReader> reader, std::unique_ptr<Digest> digest);
    ~ThreadedHashRun() override;
    ThreadedHashRun(const ThreadedHashRun&) = delete;
    ThreadedHashRun& operator=(const ThreadedHashRun&) = delete;
    HashProgress Poll() override;

private:
    void Work();

    std::unique_ptr<FileReader> m_reader;
    std::unique_ptr<Digest> m_digest;
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::optional<std::string> m_result; // written before m_finished is set
    std::thread m_thread;
};

} // namespace tess::platform
