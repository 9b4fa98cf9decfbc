#include "checks/SetQuestions.h"

#include <algorithm>
#include <unordered_map>

#include "checks/ArchiveVolumes.h"
#include "checks/PartSizes.h"
#include "checks/PartsQuestion.h"
#include "checks/SizeText.h"
#include "common/ListText.h"
#include "common/Messages.h"
#include "common/Quoted.h"
#include "common/Unit3.h"
#include "platform/CheckCalls.h"

namespace tess {

namespace {

bool ConfirmArchiveVolumes(platform::Platform& platform, const ArchiveVolumes& volumes)
{
    const char* format = volumes.format == ArchiveFormat::Rar ? "RAR" : "ZIP";
    return AskGoOn(platform, Quoted(volumes.firstVolume) + AnsiToWide(" is a volume of a ") + AnsiToWide(format) +
                                 AnsiToWide(" archive, not a part of a split file.\nOpen it with an archiver: joined, "
                                            "the volumes make no archive.\nJoin anyway?"));
}

bool ConfirmPartSizes(platform::Platform& platform, const PartSequence& sequence,
                      const std::vector<WideString>& entries, const std::vector<ListedFile>& files)
{
    std::vector<std::optional<std::uint64_t>> sizes;
    sizes.reserve(entries.size());
    // The files were measured in the list's order, unless the parts were
    // put in order since.
    const bool sameOrder =
        files.size() == entries.size() &&
        std::equal(entries.begin(), entries.end(), files.begin(),
                   [](const WideString& entry, const ListedFile& file) { return entry == file.path; });
    if (sameOrder) {
        for (const auto& file : files)
            sizes.push_back(file.size);
    } else {
        std::unordered_map<WideString, std::optional<std::uint64_t>> measured;
        for (const auto& file : files)
            measured.emplace(file.path, file.size);
        for (const auto& entry : entries) {
            const auto found = measured.find(entry);
            sizes.push_back(found == measured.end() ? std::nullopt : found->second);
        }
    }
    const auto odd = FirstOddSize(sequence, sizes);
    if (!odd)
        return true;
    const auto [size, expected] = SizeTexts(odd->size, odd->expected);
    const std::string text = " has " + size + ", where the parts before it have " + expected +
                             " each.\nIt may be incomplete or from another set. Join anyway?";
    return AskGoOn(platform, Quoted(LeafOf(entries[odd->index])) + AnsiToWide(text));
}

} // namespace

std::optional<OutputProposal> ConfirmListedSet(platform::Platform& platform, platform::ListBox& list,
                                               WideString& listText, const std::vector<ListedFile>& files)
{
    platform::CheckCalls& checks = platform.Checks();
    const SameName same = [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); };
    const auto volumes = FindArchiveVolumes(files, same);
    if (volumes && !ConfirmArchiveVolumes(platform, *volumes))
        return std::nullopt;
    // The list as it is after them: in order, where the user asked for it.
    const NumberedPartsAnswer numbered = ConfirmNumberedParts(platform, list, listText);
    if (!numbered.goOn)
        return std::nullopt;
    if (volumes)
        return OutputProposal{};
    const std::vector<WideString>& entries = numbered.entries;
    const std::optional<PartSequence>& sequence = numbered.sequence;
    if (!sequence)
        return OutputProposal{};
    if (MadeBySplitter(sequence->numbering) && !ConfirmPartSizes(platform, *sequence, entries, files))
        return std::nullopt;
    OutputProposal proposal;
    if (const auto shared = SharedName(*sequence)) {
        proposal.name = *shared;
        proposal.folder = DirectoryOf(entries[OrderOfNumbers(*sequence).front()]);
    }
    return proposal;
}

} // namespace tess
