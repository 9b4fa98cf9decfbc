// The check calls on Windows: GetDiskFreeSpaceExW and GetVolumeInformationW
// for the output's volume, names compared without case, and the hashes of
// BCrypt, which comes with Windows (CRC-32 is zlib's, linked in).
#pragma once

#include "platform/CheckCalls.h"

namespace tess::win32 {

class WinChecks : public platform::CheckCalls {
public:
    platform::VolumeFacts VolumeOf(const WideString& path) override;
    bool SameFileName(const WideString& a, const WideString& b) override;
    bool CanHash(platform::HashKind kind) override;
    std::unique_ptr<platform::HashRun> StartHash(const WideString& name,
                                                 const std::vector<platform::HashKind>& kinds) override;
};

} // namespace tess::win32
