#include "checks/SpaceRules.h"

namespace tess {

std::uint64_t SpaceNeeded(std::uint64_t total, std::uint64_t overwritten)
{
    return total > overwritten ? total - overwritten : 0;
}

SpaceVerdict JudgeSpace(std::uint64_t total, std::uint64_t overwritten, const platform::VolumeFacts& volume)
{
    if (volume.maxFileSize && total > *volume.maxFileSize)
        return SpaceVerdict::BeyondFileSizeLimit;
    if (volume.freeBytes && *volume.freeBytes < SpaceNeeded(total, overwritten))
        return SpaceVerdict::ShortOfSpace;
    return SpaceVerdict::Fits;
}

} // namespace tess
