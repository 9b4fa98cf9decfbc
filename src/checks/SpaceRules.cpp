#include "checks/SpaceRules.h"

namespace tess {

SpaceVerdict JudgeSpace(std::uint64_t total, const platform::VolumeFacts& volume)
{
    if (volume.maxFileSize && total > *volume.maxFileSize)
        return SpaceVerdict::BeyondFileSizeLimit;
    if (volume.freeBytes && *volume.freeBytes < total)
        return SpaceVerdict::ShortOfSpace;
    return SpaceVerdict::Fits;
}

} // namespace tess
