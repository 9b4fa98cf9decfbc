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

ProbeFlags ProbeInputs(platform::Platform& platform, const WideString& listText)
{
    platform::FileSystem& files = platform.Files();
    ProbeFlags flags;
    std::int32_t probeSum = 0;
    bool firstRead = true;
    auto buffer = std::make_unique_for_overwrite<char[]>(kProbeRead + 1);

    std::int32_t cursor = 0;
    std::int32_t length = 0;
    platform::FileHandle input = platform::kInvalidFile;
    // What the last read returned; 0 before the first input is opened.
    std::uint32_t lastRead = 0;
    while (CharAt(listText, cursor) != 0 && !flags.notUpdatable && flags.untimed && probeSum < kProbeLimit) {
        // A short read means this input is exhausted: move to the next one.
        if (lastRead < kProbeRead) {
            files.Close(input);
            const WideString name = ExtractName(listText, cursor, length);
            flags.notUpdatable = !files.CanOpenForUpdate(name);
            input = files.OpenInput(name);
        }
        // The first read of a file is often slower than the rest: keep it out of the timing.
        if (firstRead) {
            if (input != platform::kInvalidFile)
                files.Read(input, buffer.get(), kFirstRead);
            firstRead = false;
        }
        if (input == platform::kInvalidFile) {
            lastRead = 0;
            continue;
        }
        const double start = platform.Time();
        const std::int64_t n = files.Read(input, buffer.get(), kProbeRead);
        const double elapsed = (platform.Time() - start) * 3600 * 24;
        // A failed read ends this input for the probe.
        lastRead = n > 0 ? static_cast<std::uint32_t>(n) : 0;
        if (elapsed == 0) {
            flags.untimed = true;
        } else {
            flags.untimed = false;
            flags.fast = lastRead / elapsed > kFastRate;
        }
        probeSum += static_cast<std::int32_t>(lastRead);
    }
    files.Close(input);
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
