#include "checks/SpaceRules.h"

namespace tess {

std::optional<std::uint64_t> MaxFileSize(const platform::VolumeFacts& volume)
{
    constexpr std::uint64_t kFatMaxFileSize = 0xFFFF'FFFFull;
    switch (volume.fileSystem) {
    case platform::FileSystemKind::Fat:
        return kFatMaxFileSize;
    case platform::FileSystemKind::Other:
        break;
    }
    return std::nullopt;
}

SpaceVerdict JudgeSpace(std::uint64_t total, const platform::VolumeFacts& volume)
{
    const auto limit = MaxFileSize(volume);
    if (limit && total > *limit)
        return SpaceVerdict::BeyondFileSizeLimit;
    if (volume.freeBytes && *volume.freeBytes < total)
        return SpaceVerdict::ShortOfSpace;
    return SpaceVerdict::Fits;
}

} // namespace tess
