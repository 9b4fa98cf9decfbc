#include "checks/PartsCheck.h"

#include <algorithm>

#include "checks/CheckReports.h"
#include "checks/ChecksumVerdict.h"
#include "checks/PartSequence.h"
#include "common/DirectoryMemory.h"
#include "forms/FormDesign.h"

namespace tess {

namespace {

struct Part {
    WideString name; // file name
    Expectations expected;
    std::uint64_t size = 0;
};

} // namespace

bool ConfirmNamedParts(platform::Platform& platform, const SetupFacts& facts)
{
    platform::CheckCalls& checks = platform.Checks();
    const SameName same = [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); };
    std::vector<WideString> listed;
    for (const auto& entry : facts.entries)
        listed.push_back(LeafOf(entry.name));
    const auto sequence = FindPartSequence(listed, same);
    if (!sequence)
        return true;
    const NameIndex listedIndex(listed);
    const auto isListed = [&](const WideString& name) {
        const auto& candidates = listedIndex.Candidates(name);
        return std::any_of(candidates.begin(), candidates.end(),
                           [&](std::size_t at) { return same(listed[at], name); });
    };
    std::vector<WideString> unlisted;
    WideString namedIn;
    for (const auto& entry : facts.catalog.entries) {
        if (isListed(entry.name) || std::any_of(unlisted.begin(), unlisted.end(),
                                                [&](const WideString& name) { return same(name, entry.name); }))
            continue;
        // Only a part of the listed set counts: the same file may name the
        // whole output or a readme too.
        std::vector<WideString> withIt = listed;
        withIt.push_back(entry.name);
        const auto extended = FindPartSequence(withIt, same);
        if (!extended || extended->numbering != sequence->numbering || !same(extended->stem, sequence->stem))
            continue;
        if (unlisted.empty())
            namedIn = entry.file;
        unlisted.push_back(entry.name);
    }
    return unlisted.empty() || AskNamedButNotListed(platform, unlisted, namedIn);
}

std::unique_ptr<CheckRun> StartPartsCheck(platform::Platform& platform, ProgressHost& host, int& gate,
                                          const SetupFacts& facts,
                                          std::function<void(PartsOutcome outcome, double started)> done)
{
    std::vector<Part> parts;
    std::vector<HashJob> jobs;
    const CatalogIndex catalog(facts.catalog);
    parts.reserve(facts.entries.size());
    jobs.reserve(facts.entries.size());
    for (const auto& entry : facts.entries) {
        // A part that could not be measured is the size pass's to report.
        if (!entry.size)
            continue;
        WideString name = LeafOf(entry.name);
        Expectations expected =
            Expect(catalog.EntriesNaming(platform.Checks(), DirectoryOf(entry.name), name), platform.Checks());
        if (expected.kinds.empty())
            continue;
        jobs.push_back(HashJob{entry.name, expected.kinds, *entry.size, {}});
        parts.push_back(Part{std::move(name), std::move(expected), *entry.size});
    }
    if (jobs.empty())
        return nullptr;
    const double started = platform.Time();
    auto judge = [&platform, parts = std::move(parts), done = std::move(done), started](bool cancelled,
                                                                                        HashResults results) {
        if (cancelled) {
            done(PartsOutcome::Broken, started);
            return;
        }
        std::vector<WideString> damaged;
        std::optional<CatalogEntry> firstFailed;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A part that cannot be read is the size pass's to report.
            if (!results[i])
                continue;
            const Verdict verdict = Judge(parts[i].expected, *results[i], parts[i].size);
            if (!verdict.failed)
                continue;
            if (!firstFailed)
                firstFailed = verdict.failed;
            damaged.push_back(parts[i].name);
        }
        const bool goOn = damaged.empty() || AskPartsMismatch(platform, damaged, *firstFailed);
        done(goOn ? PartsOutcome::Join : PartsOutcome::Stop, started);
    };
    return std::make_unique<CheckRun>(platform, host, gate, ProgressUse::Verify, form::kPartsCheckHeading,
                                      std::move(jobs), std::move(judge));
}

} // namespace tess
