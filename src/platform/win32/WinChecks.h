// The check calls on Windows: GetDiskFreeSpaceExW and GetVolumeInformationW
// for the output's volume, names compared without case, and the hashes of
// BCrypt, which comes with Windows (CRC-32 is zlib's, linked in).
#pragma once

#include "platform/CheckCalls.h"
#include "platform/kit/HashWorker.h"

namespace tess::win32 {

// The digest of `kind` on Windows (BCrypt's, zlib's CRC-32); null for none.
std::unique_ptr<platform::Digest> MakeDigest(platform::HashKind kind);

class WinChecks : public platform::CheckCalls {
public:
    platform::VolumeFacts VolumeOf(const WideString& path) override;
    bool SameFileName(const WideString& a, const WideString& b) override;
    bool CanHash(platform::HashKind kind) override;
    std::vector<std::unique_ptr<platform::HashRun>>
    StartHashes(const std::vector<platform::HashRequest>& files) override;
    std::unique_ptr<platform::HashRun> StartHash(const WideString& name, const std::vector<platform::HashKind>& kinds,
                                                 platform::HashSource source) override;
    std::unique_ptr<platform::HashRun> StartPiecesHash(const WideString& name, platform::HashKind kind,
                                                       const std::vector<std::uint64_t>& lengths,
                                                       platform::HashSource source) override;
    std::optional<std::string> HashBytes(platform::HashKind kind, std::string_view bytes) override;
};

} // namespace tess::win32
