#include "platform/win32/WinChecks.h"

// <bcrypt.h> needs the types of <windows.h> before it.
#include "platform/win32/WinApi.h"

#include <bcrypt.h>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "platform/PathNames.h"
#include "platform/kit/HashWorker.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

class BCryptDigest : public platform::Digest {
public:
    explicit BCryptDigest(const wchar_t* algorithm)
    {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&m_algorithm, algorithm, nullptr, 0)) ||
            !BCRYPT_SUCCESS(BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0)))
            throw std::runtime_error("The hash cannot be started.");
    }
    ~BCryptDigest() override
    {
        if (m_hash)
            BCryptDestroyHash(m_hash);
        if (m_algorithm)
            BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    BCryptDigest(const BCryptDigest&) = delete;
    BCryptDigest& operator=(const BCryptDigest&) = delete;

    void Update(const void* bytes, std::size_t count) override
    {
        // The reads are at most a megabyte, well within a ULONG.
        BCryptHashData(m_hash, static_cast<PUCHAR>(const_cast<void*>(bytes)), static_cast<ULONG>(count), 0);
    }
    std::string FinishHex() override
    {
        DWORD length = 0;
        ULONG got = 0;
        BCryptGetProperty(m_algorithm, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length, &got, 0);
        std::vector<unsigned char> digest(length);
        BCryptFinishHash(m_hash, digest.data(), length, 0);
        return platform::HexOf(digest.data(), digest.size());
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

// What the system's CNG provides. SHA-224, SHA-3 and BLAKE2b are not among
// the algorithms that every Windows ships, and Debian has no OpenSSL built
// for MinGW: those checksums are not checked on Windows.
const wchar_t* CngAlgorithm(platform::HashKind kind)
{
    using platform::HashKind;
    switch (kind) {
    case HashKind::Md5:
        return BCRYPT_MD5_ALGORITHM;
    case HashKind::Sha1:
        return BCRYPT_SHA1_ALGORITHM;
    case HashKind::Sha256:
        return BCRYPT_SHA256_ALGORITHM;
    case HashKind::Sha384:
        return BCRYPT_SHA384_ALGORITHM;
    case HashKind::Sha512:
        return BCRYPT_SHA512_ALGORITHM;
    default:
        return nullptr;
    }
}

// Unbuffered reads take whole sectors into a buffer aligned to them; a page
// is a multiple of every sector size.
constexpr std::uint32_t kSectorAlignment = 4096;

class HandleReader : public platform::FileReader {
public:
    HandleReader(UniqueHandle handle, bool unbuffered) : m_handle(std::move(handle)), m_unbuffered(unbuffered) {}
    ~HandleReader() override
    {
        if (m_aligned)
            VirtualFree(m_aligned, 0, MEM_RELEASE);
    }
    HandleReader(const HandleReader&) = delete;
    HandleReader& operator=(const HandleReader&) = delete;

    std::int64_t Read(void* buffer, std::uint32_t count) override
    {
        if (!m_unbuffered)
            return ReadSome(m_handle.Get(), buffer, count);
        const std::uint32_t whole = (count + kSectorAlignment - 1) / kSectorAlignment * kSectorAlignment;
        if (whole > m_alignedSize) {
            if (m_aligned)
                VirtualFree(m_aligned, 0, MEM_RELEASE);
            m_aligned = VirtualAlloc(nullptr, whole, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
            m_alignedSize = m_aligned ? whole : 0;
            if (!m_aligned)
                return -1;
        }
        // The hash asks for whole mebibytes, so only the end of the file
        // gives fewer bytes than asked; more would be lost, and fail.
        const std::int64_t got = ReadSome(m_handle.Get(), m_aligned, whole);
        if (got > static_cast<std::int64_t>(count))
            return -1;
        if (got > 0)
            std::memcpy(buffer, m_aligned, static_cast<std::size_t>(got));
        return got;
    }

private:
    UniqueHandle m_handle;
    bool m_unbuffered;
    void* m_aligned = nullptr;
    std::uint32_t m_alignedSize = 0;
};

// Opened and read as a join's inputs are. From the device: unbuffered where
// the file system allows it, so that a file that "matches" was read back
// from the device, not from the cache that the join filled.
std::unique_ptr<platform::FileReader> OpenRegular(const WideString& name, platform::HashSource source)
{
    bool unbuffered = source == platform::HashSource::Device;
    UniqueHandle handle;
    if (unbuffered)
        handle = OpenRegularFile(name, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_NO_BUFFERING);
    if (!handle) {
        unbuffered = false;
        handle = OpenRegularFile(name, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    }
    if (!handle)
        return nullptr;
    return std::make_unique<HandleReader>(std::move(handle), unbuffered);
}

} // namespace

std::unique_ptr<platform::Digest> MakeDigest(platform::HashKind kind)
{
    if (kind == platform::HashKind::Crc32)
        return platform::MakeCrc32Digest();
    const wchar_t* algorithm = CngAlgorithm(kind);
    return algorithm ? std::make_unique<BCryptDigest>(algorithm) : nullptr;
}

platform::VolumeFacts WinChecks::VolumeOf(const WideString& path)
{
    const std::wstring folder = ToWide(FolderOf(path));
    platform::VolumeFacts facts;
    ULARGE_INTEGER freeToCaller{};
    if (GetDiskFreeSpaceExW(folder.c_str(), &freeToCaller, nullptr, nullptr))
        facts.freeBytes = freeToCaller.QuadPart;
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t system[MAX_PATH + 1] = {};
    if (GetVolumePathNameW(folder.c_str(), root, MAX_PATH) &&
        GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH)) {
        // "FAT", "FAT12", "FAT16" and "FAT32"; not "exFAT".
        if (std::wcsncmp(system, L"FAT", 3) == 0)
            facts.fileSystem = platform::FileSystemKind::Fat;
    }
    return facts;
}

bool WinChecks::SameFileName(const WideString& a, const WideString& b)
{
    return CompareStringOrdinal(AsWide(a), static_cast<int>(a.size()), AsWide(b), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool WinChecks::CanHash(platform::HashKind kind)
{
    return kind == platform::HashKind::Crc32 || CngAlgorithm(kind) != nullptr;
}

std::unique_ptr<platform::HashRun>
WinChecks::StartHash(const WideString& name, const std::vector<platform::HashKind>& kinds, platform::HashSource source)
{
    return platform::StartThreadedHash([name, source] { return OpenRegular(name, source); }, kinds, MakeDigest);
}

std::vector<std::unique_ptr<platform::HashRun>> WinChecks::StartHashes(const std::vector<platform::HashRequest>& files)
{
    return platform::StartHashesTogether(*this, files);
}

std::unique_ptr<platform::HashRun> WinChecks::StartPiecesHash(const WideString& name, platform::HashKind kind,
                                                              const std::vector<std::uint64_t>& lengths,
                                                              platform::HashSource source)
{
    return platform::StartThreadedPiecesHash([name, source] { return OpenRegular(name, source); }, kind, lengths,
                                             MakeDigest);
}

std::optional<std::string> WinChecks::HashBytes(platform::HashKind kind, std::string_view bytes)
{
    return platform::HashInMemory(MakeDigest, kind, bytes);
}

} // namespace tess::win32
