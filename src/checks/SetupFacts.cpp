#include "checks/SetupFacts.h"

#include "common/OwnLog.h"
#include "common/Unit3.h"

namespace tess {

namespace {

// A look first, so that a FIFO or a device is never opened; then one open,
// whose handle says what the file is, whatever the name named at the look.
EntryFacts MeasureEntry(platform::FileSystem& files, const WideString& name)
{
    EntryFacts entry{name, files.Status(name), std::nullopt};
    if (entry.status.kind != platform::FileKind::Regular)
        return entry;
    const platform::FileHandle handle = files.OpenInput(name);
    if (handle == platform::kInvalidFile)
        return entry;
    const platform::FileStatus opened = files.StatusOf(handle);
    files.Close(handle);
    if (opened.kind != platform::FileKind::Regular)
        return entry;
    entry.status = opened;
    entry.size = opened.size;
    return entry;
}

} // namespace

SetupFacts GatherSetupFacts(platform::Platform& platform, const std::vector<WideString>& entries,
                            const WideString& output)
{
    platform::FileSystem& files = platform.Files();
    SetupFacts facts;
    facts.entries.reserve(entries.size());
    for (const auto& entry : entries)
        facts.entries.push_back(MeasureEntry(files, entry));
    facts.output = files.Status(output);
    facts.log = files.Status(AnsiToWide(kLogName));
    facts.volume = platform.Checks().VolumeOf(output);
    facts.catalog = ReadChecksumCatalog(files, platform.Checks(), entries);
    return facts;
}

std::optional<WideString> EntryThatIs(const SetupFacts& facts, const platform::FileStatus& target)
{
    if (target.kind != platform::FileKind::Regular)
        return std::nullopt;
    for (const auto& entry : facts.entries)
        if (entry.status.kind == platform::FileKind::Regular && entry.status.id == target.id)
            return entry.name;
    return std::nullopt;
}

std::optional<std::uint64_t> TotalSize(const SetupFacts& facts)
{
    std::uint64_t total = 0;
    for (const auto& entry : facts.entries) {
        if (!entry.size)
            return std::nullopt;
        total += *entry.size;
    }
    return total;
}

} // namespace tess
