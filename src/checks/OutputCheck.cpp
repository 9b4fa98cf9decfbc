#include "checks/OutputCheck.h"

#include <algorithm>

#include "checks/CheckReports.h"
#include "checks/ChecksumVerdict.h"
#include "checks/PartSequence.h"
#include "common/DirectoryMemory.h"
#include "forms/FormDesign.h"

namespace tess {

std::vector<CatalogEntry> OutputEntries(const ChecksumCatalog& catalog, platform::CheckCalls& checks,
                                        const std::vector<WideString>& inputs, const WideString& output)
{
    std::vector<WideString> names{LeafOf(output)};
    std::vector<WideString> inputNames;
    for (const auto& input : inputs)
        inputNames.push_back(LeafOf(input));
    const auto same = [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); };
    if (const auto sequence = FindPartSequence(inputNames, same))
        if (auto shared = SharedName(*sequence); shared && !checks.SameFileName(*shared, names[0]))
            names.push_back(std::move(*shared));
    std::vector<WideString> folders;
    for (const auto& input : inputs)
        if (const WideString folder = DirectoryOf(input);
            std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    std::vector<CatalogEntry> found;
    for (const auto& folder : folders)
        for (const auto& name : names)
            for (auto& entry : EntriesNaming(catalog, checks, folder, name))
                found.push_back(std::move(entry));
    return found;
}

namespace {

// The set's entry of each of `fromSet`'s files, in order; empty unless every
// one has an MD5 and a size and together they are the output's `size`.
std::vector<CatalogEntry> SetFileEntries(const ChecksumCatalog& catalog, platform::CheckCalls& checks,
                                         const SetFilesOutput& fromSet, std::uint64_t size)
{
    std::vector<CatalogEntry> found;
    std::uint64_t total = 0;
    for (const WideString& name : fromSet.names) {
        const auto entry = std::find_if(catalog.entries.begin(), catalog.entries.end(), [&](const CatalogEntry& e) {
            return e.file == fromSet.index && checks.SameFileName(e.name, name) && e.kind == platform::HashKind::Md5 &&
                   e.size;
        });
        if (entry == catalog.entries.end())
            return {};
        found.push_back(*entry);
        total += *entry->size;
    }
    if (total != size)
        return {};
    return found;
}

// Each piece of the output against its file's MD5 in the set.
std::unique_ptr<CheckRun> StartSetFilesCheck(platform::Platform& platform, ProgressHost& host, int& gate,
                                             const WideString& output, std::uint64_t size,
                                             std::vector<CatalogEntry> entries)
{
    HashJob job{output, {platform::HashKind::Md5}, size, {}, platform::HashSource::Device};
    for (const CatalogEntry& entry : entries)
        job.pieces.push_back(*entry.size);
    auto done = [&platform, entries = std::move(entries)](bool cancelled, HashResults results) {
        if (cancelled || !results[0])
            return;
        Verdict verdict;
        verdict.matched = entries.front();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if ((*results[0])[i] != entries[i].digest) {
                verdict.outcome = Outcome::DoesNotMatch;
                verdict.failed = entries[i];
                break;
            }
        ReportOutputVerdict(platform, verdict);
    };
    return std::make_unique<CheckRun>(platform, host, gate, ProgressUse::Check, form::kCheckHeading,
                                      std::vector<HashJob>{std::move(job)}, std::move(done));
}

} // namespace

std::unique_ptr<CheckRun> StartOutputCheck(platform::Platform& platform, ProgressHost& host, int& gate,
                                           const ChecksumCatalog& catalog, const std::vector<WideString>& inputs,
                                           const WideString& output, std::uint64_t size, const SetFilesOutput& fromSet)
{
    Expectations expected = Expect(OutputEntries(catalog, platform.Checks(), inputs, output), platform.Checks());
    if (expected.kinds.empty() && !fromSet.names.empty())
        if (auto entries = SetFileEntries(catalog, platform.Checks(), fromSet, size); !entries.empty())
            return StartSetFilesCheck(platform, host, gate, output, size, std::move(entries));
    if (expected.kinds.empty()) {
        ReportOutputNotChecked(platform, expected);
        return nullptr;
    }
    // A size that differs from every checksum's own says enough: no hash.
    if (std::all_of(expected.usable.begin(), expected.usable.end(),
                    [size](const CatalogEntry& entry) { return entry.size && *entry.size != size; })) {
        ReportOutputVerdict(platform, Judge(expected, {}, size));
        return nullptr;
    }
    std::vector<HashJob> jobs{HashJob{output, expected.kinds, size, {}, platform::HashSource::Device}};
    auto done = [&platform, expected = std::move(expected), size](bool cancelled, HashResults results) {
        // An output that could no longer be read to its end has nothing to show.
        if (cancelled || !results[0])
            return;
        ReportOutputVerdict(platform, Judge(expected, *results[0], size));
    };
    return std::make_unique<CheckRun>(platform, host, gate, ProgressUse::Check, form::kCheckHeading, std::move(jobs),
                                      std::move(done));
}

} // namespace tess
