#include "platform/posix/DeviceReader.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace tess::posix {

namespace {

// A direct read's memory, offset and length are whole blocks of the device;
// a page is a whole number of blocks on the devices in use.
constexpr std::size_t kAlignment = 4096;
// Each read asks for this much: large, so that a read costs the device little
// beyond its bytes.
constexpr std::size_t kChunk = 8 << 20;
// Chunks held at once: the one being used, and those read or being read
// ahead of it.
constexpr std::size_t kSlots = 5;
// Reads in flight at once, each on a thread of its own: a direct read has no
// read-ahead of the kernel's behind it, and a fast device (an SSD, a
// virtual disk) reads at full speed only with a few large reads queued.
constexpr std::size_t kReaders = 4;

struct FreeAligned {
    void operator()(char* bytes) const { std::free(bytes); }
};
using AlignedBuffer = std::unique_ptr<char, FreeAligned>;

AlignedBuffer AllocateChunk()
{
    void* bytes = nullptr;
    if (::posix_memalign(&bytes, kAlignment, kChunk) != 0)
        return nullptr;
    return AlignedBuffer(static_cast<char*>(bytes));
}

// The chunk at `offset`, whole but at the end of the file, which was `size`
// bytes long when opened; -1 with errno on failure.
std::int64_t ReadChunk(int fd, char* buffer, std::uint64_t offset, std::uint64_t size)
{
    std::size_t got = 0;
    while (got < kChunk) {
        const ssize_t n = ::pread(fd, buffer + got, kChunk - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        // A read that ends inside a block ends at the end of the file, or
        // short of a failure that the next read tells.
        if (got % kAlignment != 0 && offset + got >= size)
            break;
    }
    return static_cast<std::int64_t>(got);
}

// The kernel reads some files through the page cache even when asked for
// direct reads: on btrfs the compressed and inline extents, on any file
// system an encrypted or a verity file. A direct read of those may give
// the cache's bytes, not the device's.
bool DirectReadsMayUseTheCache(int fd)
{
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0 || system.f_type == BTRFS_SUPER_MAGIC)
        return true;
    struct statx status {};
    return ::statx(fd, "", AT_EMPTY_PATH, 0, &status) == 0 &&
           (status.stx_attributes & (STATX_ATTR_ENCRYPTED | STATX_ATTR_VERITY)) != 0;
}

class DeviceReader : public platform::FileReader {
public:
    DeviceReader(UniqueFd fd, std::uint64_t size, std::vector<AlignedBuffer> buffers, std::int64_t first,
                 int firstError)
        : m_fd(std::move(fd)), m_size(size), m_slots(kSlots)
    {
        for (std::size_t i = 0; i < kSlots; ++i)
            m_slots[i].bytes = std::move(buffers[i]);
        Filled(0, first, firstError);
        if (m_last != 0)
            for (std::size_t i = 0; i < kReaders; ++i)
                m_threads.emplace_back([this] { Fetch(); });
    }

    ~DeviceReader() override
    {
        {
            const std::lock_guard lock(m_guard);
            m_stop = true;
        }
        m_changed.notify_all();
        // A read in flight ends on its own; its thread then sees the stop.
        for (auto& thread : m_threads)
            thread.join();
    }

    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;

    std::int64_t Read(void* buffer, std::uint32_t count) override
    {
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        std::unique_lock lock(m_guard);
        while (done < count && m_using <= m_last) {
            Slot& slot = m_slots[m_using % kSlots];
            m_changed.wait(lock, [&] { return slot.full; });
            if (slot.count < 0) {
                errno = slot.error;
                return -1;
            }
            const auto size = static_cast<std::size_t>(slot.count);
            const std::size_t take = std::min<std::size_t>(count - done, size - m_at);
            // The slot stays this reader's until it is handed back below.
            lock.unlock();
            std::memcpy(out + done, slot.bytes.get() + m_at, take);
            lock.lock();
            done += take;
            m_at += take;
            if (m_at == size) {
                slot.full = false;
                m_at = 0;
                ++m_using;
                m_changed.notify_all();
            }
        }
        return static_cast<std::int64_t>(done);
    }

private:
    struct Slot {
        AlignedBuffer bytes;
        bool full = false;
        std::int64_t count = 0; // bytes read into it, -1 when the read failed
        int error = 0;
    };

    // Under the guard: chunk `chunk` has been read.
    void Filled(std::uint64_t chunk, std::int64_t count, int error)
    {
        Slot& slot = m_slots[chunk % kSlots];
        slot.count = count;
        slot.error = error;
        slot.full = true;
        if (count < static_cast<std::int64_t>(kChunk))
            m_last = std::min(m_last, chunk);
    }

    // One of the reading threads: each takes the next chunk that has a free
    // slot, until the end of the file is known or the reader goes.
    void Fetch()
    {
        std::unique_lock lock(m_guard);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || (m_next <= m_last && m_next < m_using + kSlots); });
            if (m_stop)
                return;
            const std::uint64_t chunk = m_next++;
            char* bytes = m_slots[chunk % kSlots].bytes.get();
            lock.unlock();
            const std::int64_t count = ReadChunk(m_fd.Get(), bytes, chunk * kChunk, m_size);
            const int error = errno;
            lock.lock();
            Filled(chunk, count, error);
            m_changed.notify_all();
        }
    }

    UniqueFd m_fd;
    const std::uint64_t m_size; // the file's size when opened
    std::mutex m_guard;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;                                        // chunk i goes into slot i % kSlots
    std::uint64_t m_next = 1;                                         // the next chunk to read
    std::uint64_t m_using = 0;                                        // the chunk that Read takes bytes from
    std::size_t m_at = 0;                                             // bytes taken from it so far
    std::uint64_t m_last = std::numeric_limits<std::uint64_t>::max(); // once known: the last chunk
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace

std::unique_ptr<platform::FileReader> OpenDeviceReader(UniqueFd& fd)
{
    struct stat status {};
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (::fstat(fd.Get(), &status) != 0 || flags < 0 || DirectReadsMayUseTheCache(fd.Get()) ||
        ::fcntl(fd.Get(), F_SETFL, flags | O_DIRECT) != 0)
        return nullptr;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::vector<AlignedBuffer> buffers;
    for (std::size_t i = 0; i < kSlots; ++i)
        if (AlignedBuffer buffer = AllocateChunk())
            buffers.push_back(std::move(buffer));
    // Some file systems take the flag and refuse the reads: the first read
    // tells.
    const std::int64_t first = buffers.size() == kSlots ? ReadChunk(fd.Get(), buffers[0].get(), 0, size) : -1;
    const int error = errno;
    if (buffers.size() != kSlots || (first < 0 && error == EINVAL)) {
        ::fcntl(fd.Get(), F_SETFL, flags);
        return nullptr;
    }
    return std::make_unique<DeviceReader>(std::move(fd), size, std::move(buffers), first, error);
}

} // namespace tess::posix
