#include "platform/HashWorker.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

namespace tess::platform {

namespace {

// Large enough that a read costs little per byte, small enough that a stop
// is seen at once.
constexpr std::uint32_t kReadSize = 1 << 20;

class Crc32Digest : public Digest {
public:
    void Update(const void* bytes, std::size_t count) override
    {
        // zlib takes at most a uInt at a time.
        const auto* next = static_cast<const Bytef*>(bytes);
        while (count > 0) {
            const auto step = static_cast<uInt>(std::min<std::size_t>(count, kReadSize));
            m_crc = crc32(m_crc, next, step);
            next += step;
            count -= step;
        }
    }
    std::string FinishHex() override
    {
        const unsigned char bytes[4] = {static_cast<unsigned char>(m_crc >> 24),
                                        static_cast<unsigned char>(m_crc >> 16), static_cast<unsigned char>(m_crc >> 8),
                                        static_cast<unsigned char>(m_crc)};
        return HexOf(bytes, sizeof bytes);
    }

private:
    uLong m_crc = crc32(0, nullptr, 0);
};

} // namespace

std::unique_ptr<Digest> MakeCrc32Digest()
{
    return std::make_unique<Crc32Digest>();
}

std::string HexOf(const unsigned char* bytes, std::size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

ThreadedHashRun::ThreadedHashRun(std::unique_ptr<FileReader> reader, std::unique_ptr<Digest> digest)
    : m_reader(std::move(reader)), m_digest(std::move(digest))
{
    if (m_reader && m_digest)
        m_thread = std::thread([this] { Work(); });
    else
        m_finished = true;
}

ThreadedHashRun::~ThreadedHashRun()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ThreadedHashRun::Work()
{
    std::vector<char> buffer(kReadSize);
    while (!m_stop) {
        const std::int64_t count = m_reader->Read(buffer.data(), kReadSize);
        if (count < 0)
            break;
        if (count == 0) {
            m_result = m_digest->FinishHex();
            break;
        }
        m_digest->Update(buffer.data(), static_cast<std::size_t>(count));
        m_done += static_cast<std::uint64_t>(count);
    }
    m_reader.reset();
    m_finished = true;
}

HashProgress ThreadedHashRun::Poll()
{
    HashProgress progress;
    progress.bytesDone = m_done;
    progress.finished = m_finished;
    if (progress.finished)
        progress.digest = m_result;
    return progress;
}

} // namespace tess::platform
