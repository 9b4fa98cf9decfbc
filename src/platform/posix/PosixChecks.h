// The check calls on Linux: statvfs and statfs for the output's volume,
// OpenSSL's libcrypto and zlib for the hashes.
#pragma once

#include "platform/CheckCalls.h"

namespace tess::posix {

class PosixChecks : public platform::CheckCalls {
public:
    platform::VolumeFacts VolumeOf(const WideString& path) override;
    bool SameFileName(const WideString& a, const WideString& b) override { return a == b; }
    bool CanHash(platform::HashKind kind) override;
    std::unique_ptr<platform::HashRun> StartHash(const WideString& name,
                                                 const std::vector<platform::HashKind>& kinds) override;
};

} // namespace tess::posix
