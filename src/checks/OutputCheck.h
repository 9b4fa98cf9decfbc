// After "Joining finished" is answered: the output is hashed and compared with
// the checksums that describe it, found beside its parts before the join.
#pragma once

#include <memory>

#include "checks/CheckRun.h"
#include "checks/ChecksumCatalog.h"

namespace tess {

// The checksums that describe the output: by its name or the parts' shared
// name ("video.mkv" for "video.mkv.001"), in the folders of the inputs.
std::vector<CatalogEntry> OutputEntries(const ChecksumCatalog& catalog, platform::CheckCalls& checks,
                                        const std::vector<WideString>& inputs, const WideString& output);

// Starts the check of the output of `size` bytes; null when there is nothing
// to hash (a checksum that cannot be used is then reported).
std::unique_ptr<CheckRun> StartOutputCheck(platform::Platform& platform, ProgressHost& host, int& gate,
                                           const ChecksumCatalog& catalog, const std::vector<WideString>& inputs,
                                           const WideString& output, std::uint64_t size);

} // namespace tess
