#include "checks/SetupFacts.h"

#include "common/OwnLog.h"
#include "common/Unit3.h"

namespace tess {

SetupFacts GatherSetupFacts(platform::Platform& platform, const std::vector<WideString>& entries,
                            const WideString& output)
{
    platform::FileSystem& files = platform.Files();
    SetupFacts facts;
    facts.entries.reserve(entries.size());
    // A look first, so that a FIFO or a device is never opened; then one
    // open, whose handle says what the file is, whatever the name named at
    // the look.
    const std::vector<platform::MeasuredFile> measured = files.MeasureFiles(entries, true);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const platform::MeasuredFile& file = measured[i];
        if (file.opened)
            facts.entries.push_back(EntryFacts{entries[i], *file.opened, file.opened->size});
        else
            facts.entries.push_back(EntryFacts{entries[i], file.look, std::nullopt});
    }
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
