#include "platform/posix/PosixChecks.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kit/HashWorker.h"
#include "platform/posix/DeviceReader.h"
#include "platform/posix/OutputTarget.h"
#include "platform/posix/PosixInput.h"

namespace tess::posix {

namespace {

// statfs' f_type of FAT12, FAT16 and FAT32 (the kernel's msdos and vfat).
constexpr long kMsdosMagic = 0x4d44;

class EvpDigest : public platform::Digest {
public:
    explicit EvpDigest(const EVP_MD* type) : m_context(EVP_MD_CTX_new())
    {
        if (!m_context || EVP_DigestInit_ex(m_context, type, nullptr) != 1)
            throw std::runtime_error("The hash cannot be started.");
    }
    ~EvpDigest() override { EVP_MD_CTX_free(m_context); }
    EvpDigest(const EvpDigest&) = delete;
    EvpDigest& operator=(const EvpDigest&) = delete;

    void Update(const void* bytes, std::size_t count) override { EVP_DigestUpdate(m_context, bytes, count); }
    std::string FinishHex() override
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, digest, &length);
        return platform::HexOf(digest, length);
    }

private:
    EVP_MD_CTX* m_context;
};

const EVP_MD* EvpType(platform::HashKind kind)
{
    using platform::HashKind;
    switch (kind) {
    case HashKind::Crc32:
        return nullptr;
    case HashKind::Md5:
        return EVP_md5();
    case HashKind::Sha1:
        return EVP_sha1();
    case HashKind::Sha224:
        return EVP_sha224();
    case HashKind::Sha256:
        return EVP_sha256();
    case HashKind::Sha384:
        return EVP_sha384();
    case HashKind::Sha512:
        return EVP_sha512();
    case HashKind::Sha3_224:
        return EVP_sha3_224();
    case HashKind::Sha3_256:
        return EVP_sha3_256();
    case HashKind::Sha3_384:
        return EVP_sha3_384();
    case HashKind::Sha3_512:
        return EVP_sha3_512();
    case HashKind::Blake2b512:
        return EVP_blake2b512();
    }
    return nullptr;
}

// How far ahead of the reads the device is asked for the file's bytes, and
// in what steps: a queue of requests keeps it busy, where one read at a
// time leaves it idle between them.
constexpr std::uint64_t kAskAhead = 32 << 20;
constexpr std::uint64_t kAskStep = 8 << 20;

// A file no larger than this comes in with the first read's own readahead:
// asking the device for it first would only cost a call.
constexpr std::uint64_t kAskNothingUpTo = 128 << 10;

// The file as the hash reads it: opened and read as a join's input is. From
// the device, the cached pages of each stretch are dropped just before the
// device is asked for it: a file written back to the device (a join's output
// once flushed) has only clean pages in the cache, and those dropped are read
// from the device, while the first bytes come without waiting for the whole
// file's pages to go. A small file read where it is asks nothing ahead.
class FdReader : public platform::FileReader {
public:
    FdReader(UniqueFd fd, bool fromDevice, std::uint64_t size)
        : m_fd(std::move(fd)), m_fromDevice(fromDevice), m_askAhead(fromDevice || size > kAskNothingUpTo)
    {
    }
    std::int64_t Read(void* buffer, std::uint32_t count) override
    {
        if (m_askAhead && m_at + count + kAskAhead > m_asked) {
            const std::uint64_t from = std::max(m_asked, m_at);
            m_asked = m_at + kAskAhead + kAskStep;
            const auto start = static_cast<off_t>(from);
            const auto length = static_cast<off_t>(m_asked - from);
            if (m_fromDevice)
                ::posix_fadvise(m_fd.Get(), start, length, POSIX_FADV_DONTNEED);
            ::posix_fadvise(m_fd.Get(), start, length, POSIX_FADV_WILLNEED);
        }
        const std::int64_t got = ReadSome(m_fd.Get(), buffer, count);
        if (got > 0)
            m_at += static_cast<std::uint64_t>(got);
        return got;
    }

private:
    UniqueFd m_fd;
    bool m_fromDevice;
    bool m_askAhead;
    std::uint64_t m_at = 0;    // read so far
    std::uint64_t m_asked = 0; // asked of the device so far
};

// From the device: past the cache where the file system reads directly,
// leaving the cache as it is; else through the cache, dropped ahead of the
// reads.
std::unique_ptr<platform::FileReader> OpenRegular(const WideString& name, platform::HashSource source)
{
    struct stat status {};
    UniqueFd fd = OpenRegularForReading(name, &status);
    if (!fd)
        return nullptr;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const bool fromDevice = source == platform::HashSource::Device;
    if (fromDevice)
        if (auto reader = OpenDeviceReader(fd))
            return reader;
    if (fromDevice || size > kAskNothingUpTo)
        ::posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FdReader>(std::move(fd), fromDevice, size);
}

} // namespace

std::unique_ptr<platform::Digest> MakeDigest(platform::HashKind kind)
{
    if (kind == platform::HashKind::Crc32)
        return platform::MakeCrc32Digest();
    const EVP_MD* type = EvpType(kind);
    return type ? std::make_unique<EvpDigest>(type) : nullptr;
}

platform::VolumeFacts PosixChecks::VolumeOf(const WideString& path)
{
    // The output is written beside the file it replaces: through a link,
    // beside the link's target.
    const std::string folder = FolderOf(ResolveOutputPath(EncodeName(path)));
    platform::VolumeFacts facts;
    struct statvfs space {};
    // A file system of no size (FUSE without statfs, proc) tells nothing of
    // its free space.
    if (m_volume.statVfs(folder.c_str(), &space) == 0 && space.f_blocks > 0)
        facts.freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
    struct statfs system {};
    if (m_volume.statFs(folder.c_str(), &system) == 0 && system.f_type == kMsdosMagic)
        facts.fileSystem = platform::FileSystemKind::Fat;
    return facts;
}

bool PosixChecks::CanHash(platform::HashKind kind)
{
    return kind == platform::HashKind::Crc32 || EvpType(kind) != nullptr;
}

std::unique_ptr<platform::HashRun> PosixChecks::StartHash(const WideString& name,
                                                          const std::vector<platform::HashKind>& kinds,
                                                          platform::HashSource source)
{
    return platform::StartThreadedHash([name, source] { return OpenRegular(name, source); }, kinds, MakeDigest);
}

std::vector<std::unique_ptr<platform::HashRun>>
PosixChecks::StartHashes(const std::vector<platform::HashRequest>& files)
{
    return platform::StartHashesTogether(*this, files);
}

std::unique_ptr<platform::HashRun> PosixChecks::StartPiecesHash(const WideString& name, platform::HashKind kind,
                                                                const std::vector<std::uint64_t>& lengths,
                                                                platform::HashSource source)
{
    return platform::StartThreadedPiecesHash([name, source] { return OpenRegular(name, source); }, kind, lengths,
                                             MakeDigest);
}

std::optional<std::string> PosixChecks::HashBytes(platform::HashKind kind, std::string_view bytes)
{
    return platform::HashInMemory(MakeDigest, kind, bytes);
}

} // namespace tess::posix
