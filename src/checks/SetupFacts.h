// What Save As needs to know of the files before it opens the output, found
// in one pass over the list: each entry's identity and size, the output's,
// its volume, and the checksums beside the parts. The pass runs away from
// the windows; the decisions on its findings run on their thread.
#pragma once

#include <optional>
#include <vector>

#include "checks/ChecksumCatalog.h"
#include "platform/CheckCalls.h"

namespace tess {

struct EntryFacts {
    WideString name;
    platform::FileStatus status;
    std::optional<std::uint64_t> size; // nullopt: cannot be measured
};

struct SetupFacts {
    std::vector<EntryFacts> entries;
    platform::FileStatus output;
    platform::VolumeFacts volume;
    ChecksumCatalog catalog;
};

// The pass itself: every call it makes may block.
SetupFacts GatherSetupFacts(platform::Platform& platform, const std::vector<WideString>& entries,
                            const WideString& output);

// The first entry that is the regular file `target` (by identity, so that
// links count); nullopt when none is or `target` is no regular file.
std::optional<WideString> EntryThatIs(const SetupFacts& facts, const platform::FileStatus& target);

// The sum of the entries' sizes; nullopt when one cannot be measured.
std::optional<std::uint64_t> TotalSize(const SetupFacts& facts);

} // namespace tess
