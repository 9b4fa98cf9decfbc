#include "join/Probe.h"

#include <memory>

#include "join/NameExtraction.h"

namespace tess {

namespace {

constexpr std::uint32_t kProbeRead = 512'000;
constexpr std::uint32_t kFirstRead = 10;
constexpr std::int32_t kProbeLimit = 100'000'000;
constexpr double kFastRate = 5'000'000; // bytes a second

} // namespace

ProbeFlags ProbeInputs(platform::Platform& platform, JoinState& join, const WideString& listText)
{
    platform::FileSystem& files = platform.Files();
    ProbeFlags flags;
    std::int32_t probeSum = 0;
    bool firstRead = true;
    auto buffer = std::make_unique_for_overwrite<char[]>(kProbeRead + 1);

    join.ListCursor = 0;
    join.LastRead = 0;
    while (CharAt(listText, join.ListCursor) != 0 && !flags.notUpdatable && flags.untimed && probeSum < kProbeLimit) {
        // A short read means this input is exhausted: move to the next one.
        if (join.LastRead < kProbeRead) {
            if (join.ListCursor > 0)
                files.Close(join.InputHandle);
            const WideString name = ExtractName(listText, join);
            flags.notUpdatable = !files.CanOpenForUpdate(name);
            join.InputHandle = files.OpenInput(name);
        }
        // The first read of a file is often slower than the rest: keep it out of the timing.
        if (firstRead) {
            if (join.InputHandle != platform::kInvalidFile)
                files.Read(join.InputHandle, buffer.get(), kFirstRead);
            firstRead = false;
        }
        if (join.InputHandle == platform::kInvalidFile) {
            join.LastRead = 0;
            continue;
        }
        join.StartTime = platform.Time();
        const std::int64_t n = files.Read(join.InputHandle, buffer.get(), kProbeRead);
        const double elapsed = (platform.Time() - join.StartTime) * 3600 * 24;
        // A failed read ends this input for the probe.
        join.LastRead = n > 0 ? static_cast<std::uint32_t>(n) : 0;
        if (elapsed == 0) {
            flags.untimed = true;
        } else {
            flags.untimed = false;
            flags.fast = join.LastRead / elapsed > kFastRate;
        }
        probeSum += static_cast<std::int32_t>(join.LastRead);
    }
    files.Close(join.InputHandle);
    join.InputHandle = platform::kInvalidFile;
    return flags;
}

std::int32_t ChooseChunkSize(const ProbeFlags& flags)
{
    bool fast = flags.fast || flags.untimed;
    if (flags.notUpdatable)
        fast = false;
    return fast ? kLargeChunk : kSmallChunk;
}

} // namespace tess
