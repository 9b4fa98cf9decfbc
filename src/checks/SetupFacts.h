// What Save As needs to know of the files before it opens the output, found
// in one pass over the list: each entry's identity, size and modification
// time, the output's, the log's, the output's volume, and the checksums
// beside the parts. The pass runs in the background; the decisions on its
// findings (the output among the inputs, the space, the size pass, the
// unreadable-input report) run on their thread without asking the files
// again, and the join knows each input by what the pass found.
#pragma once

#include <optional>
#include <vector>

#include "checks/ChecksumCatalog.h"
#include "platform/CheckCalls.h"

namespace tess {

struct EntryFacts {
    WideString name;
    // Of the file opened, when it could be: what the join compares the file
    // it opens with.
    platform::FileStatus status;
    std::optional<std::uint64_t> size; // nullopt: cannot be measured
};

struct SetupFacts {
    std::vector<EntryFacts> entries;
    platform::FileStatus output;
    platform::FileStatus log; // the program's own log in the working folder
    platform::VolumeFacts volume;
    ChecksumCatalog catalog;
};

// The pass itself: every call it makes may block. Each entry is looked at
// once and, when it is a regular file, opened once.
SetupFacts GatherSetupFacts(platform::Platform& platform, const std::vector<WideString>& entries,
                            const WideString& output);

// The first entry that is the regular file `target` (by identity, so that
// links count); nullopt when none is or `target` is no regular file.
std::optional<WideString> EntryThatIs(const SetupFacts& facts, const platform::FileStatus& target);

// The sum of the entries' sizes; nullopt when one cannot be measured.
std::optional<std::uint64_t> TotalSize(const SetupFacts& facts);

} // namespace tess
