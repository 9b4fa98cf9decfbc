// The check calls of the fake platform: volume facts and name comparison set
// by the test, and hashes of files that advance a scripted amount per poll
// and end with the digest the test gave the file. Hashes of bytes in memory
// are real, the system's own (libcrypto on Linux, BCrypt on Windows), so that
// a test can make the records that checksum files hold.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/CheckCalls.h"

namespace tess::fake {

class FakeFileSystem;

class FakeChecks : public platform::CheckCalls {
public:
    explicit FakeChecks(FakeFileSystem& files) : m_files(files) {}
    platform::VolumeFacts VolumeOf(const WideString& path) override;
    bool SameFileName(const WideString& a, const WideString& b) override;
    bool CanHash(platform::HashKind kind) override { return !unhashable.contains(kind); }
    // StartHash of each, noted as each is.
    std::vector<std::unique_ptr<platform::HashRun>>
    StartHashes(const std::vector<platform::HashRequest>& files) override;
    std::unique_ptr<platform::HashRun> StartHash(const WideString& name, const std::vector<platform::HashKind>& kinds,
                                                 platform::HashSource source) override;
    // The digests of the pieces of the file's own bytes.
    std::unique_ptr<platform::HashRun> StartPiecesHash(const WideString& name, platform::HashKind kind,
                                                       const std::vector<std::uint64_t>& lengths,
                                                       platform::HashSource source) override;
    std::optional<std::string> HashBytes(platform::HashKind kind, std::string_view bytes) override;

    // What every volume reports; nothing is known unless the test says so.
    platform::VolumeFacts volume;
    std::vector<WideString> volumeQueries;
    // Names compare as on Windows.
    bool ignoreCase = false;
    // The digest of a file, by name and kind; a file without one of the kinds
    // asked for hashes as a file that cannot be read to its end.
    std::map<std::pair<WideString, platform::HashKind>, std::string> digests;
    std::uint64_t bytesPerPoll = 1 << 20;
    // Kinds this system cannot compute (as Windows lacks SHA-3).
    std::set<platform::HashKind> unhashable;
    std::vector<std::pair<WideString, std::vector<platform::HashKind>>> hashesStarted;
    std::vector<platform::HashSource> hashSources; // of each hash started
    int hashesAlive = 0;

private:
    FakeFileSystem& m_files;
};

} // namespace tess::fake
