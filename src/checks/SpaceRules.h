// Whether the output's volume can take a join of a given size.
#pragma once

#include <cstdint>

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

// `total` is the sum of the inputs; `overwritten` the size of the output file
// that the join replaces (0 for a new one), whose space comes free. Facts the
// system could not tell rule nothing out.
SpaceVerdict JudgeSpace(std::uint64_t total, std::uint64_t overwritten, const platform::VolumeFacts& volume);

// The bytes the join needs on top of the free space.
std::uint64_t SpaceNeeded(std::uint64_t total, std::uint64_t overwritten);

} // namespace tess
