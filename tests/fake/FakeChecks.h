// The check calls of the fake platform: volume facts and name comparison set
// by the test, and hashes that advance a scripted amount per poll and end
// with the digest the test gave the file.
#pragma once

#include <map>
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
    std::unique_ptr<platform::HashRun> StartHash(const WideString& name, platform::HashKind kind) override;

    // What every volume reports; nothing is known unless the test says so.
    platform::VolumeFacts volume;
    std::vector<WideString> volumeQueries;
    // Names compare as on Windows.
    bool ignoreCase = false;
    // The digest of a file, by name and kind; a file without one hashes as a
    // file that cannot be read to its end.
    std::map<std::pair<WideString, platform::HashKind>, std::string> digests;
    std::uint64_t bytesPerPoll = 1 << 20;
    std::vector<std::pair<WideString, platform::HashKind>> hashesStarted;
    int hashesAlive = 0;

private:
    FakeFileSystem& m_files;
};

} // namespace tess::fake
