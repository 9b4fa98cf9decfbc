// Whether the output's volume can take a join of a given size.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/CheckCalls.h"

namespace tess {

enum class SpaceVerdict {
    Fits,
    // The file system cannot hold a file of the total size: refused.
    BeyondFileSizeLimit,
    // Less free space than the join needs: asked, since a file system that
    // shares blocks may need less.
    ShortOfSpace,
};

// The largest file the volume's file system can hold, where it is known to
// have a limit: FAT's sizes are 32-bit, so 4 GiB - 1.
std::optional<std::uint64_t> MaxFileSize(const platform::VolumeFacts& volume);

// `total` is the sum of the inputs. The join writes a new file and replaces
// an older one only at its end, so it needs all of `total` free, whatever it
// replaces. Facts the system could not tell rule nothing out.
SpaceVerdict JudgeSpace(std::uint64_t total, const platform::VolumeFacts& volume);

} // namespace tess
