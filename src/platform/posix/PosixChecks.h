// The check calls on Linux: statvfs and statfs for the output's volume,
// OpenSSL's libcrypto and zlib for the hashes.
#pragma once

#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <functional>
#include <utility>

#include "platform/CheckCalls.h"
#include "platform/kit/HashWorker.h"

namespace tess::posix {

// The two calls that describe the volume of a folder, as statvfs(3) and
// statfs(2) answer: the system's own, or a test's recorded answers.
struct VolumeCalls {
    std::function<int(const char* folder, struct statvfs* space)> statVfs = ::statvfs;
    std::function<int(const char* folder, struct statfs* system)> statFs = ::statfs;
};

// The digest of `kind` on Linux (libcrypto's, zlib's CRC-32); null for none.
std::unique_ptr<platform::Digest> MakeDigest(platform::HashKind kind);

class PosixChecks : public platform::CheckCalls {
public:
    PosixChecks() = default;
    explicit PosixChecks(VolumeCalls calls) : m_volume(std::move(calls)) {}
    void UseVolumeCalls(VolumeCalls calls) { m_volume = std::move(calls); }

    platform::VolumeFacts VolumeOf(const WideString& path) override;
    bool SameFileName(const WideString& a, const WideString& b) override { return a == b; }
    bool CanHash(platform::HashKind kind) override;
    std::vector<std::unique_ptr<platform::HashRun>>
    StartHashes(const std::vector<platform::HashRequest>& files) override;
    std::unique_ptr<platform::HashRun> StartHash(const WideString& name, const std::vector<platform::HashKind>& kinds,
                                                 platform::HashSource source) override;
    std::unique_ptr<platform::HashRun> StartPiecesHash(const WideString& name, platform::HashKind kind,
                                                       const std::vector<std::uint64_t>& lengths,
                                                       platform::HashSource source) override;
    std::optional<std::string> HashBytes(platform::HashKind kind, std::string_view bytes) override;

private:
    VolumeCalls m_volume;
};

} // namespace tess::posix
