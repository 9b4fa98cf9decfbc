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
    const auto isListed = [&](const WideString& name) {
        return std::any_of(listed.begin(), listed.end(), [&](const WideString& part) { return same(part, name); });
    };
    std::vector<WideString> asked;
    for (const auto& entry : facts.catalog.entries) {
        if (isListed(entry.name) ||
            std::any_of(asked.begin(), asked.end(), [&](const WideString& name) { return same(name, entry.name); }))
            continue;
        // Only a part of the listed set counts: the same file may name the
        // whole output or a readme too.
        std::vector<WideString> withIt = listed;
        withIt.push_back(entry.name);
        const auto extended = FindPartSequence(withIt, same);
        if (!extended || extended->numbering != sequence->numbering || !same(extended->stem, sequence->stem))
            continue;
        asked.push_back(entry.name);
        if (!AskNamedButNotListed(platform, entry.name, entry.file))
            return false;
    }
    return true;
}

std::unique_ptr<CheckRun> StartPartsCheck(platform::Platform& platform, ProgressHost& host, int& gate,
                                          const SetupFacts& facts, std::function<void(bool)> goOn)
{
    std::vector<Part> parts;
    std::vector<HashJob> jobs;
    for (const auto& entry : facts.entries) {
        const WideString name = LeafOf(entry.name);
        Expectations expected =
            Expect(EntriesNaming(facts.catalog, platform.Checks(), DirectoryOf(entry.name), name), platform.Checks());
        if (expected.kinds.empty() || !entry.size)
            continue;
        jobs.push_back(HashJob{entry.name, expected.kinds, *entry.size});
        parts.push_back(Part{name, std::move(expected), *entry.size});
    }
    if (jobs.empty())
        return nullptr;
    auto done = [&platform, parts = std::move(parts), goOn = std::move(goOn)](bool cancelled, HashResults results) {
        if (cancelled) {
            goOn(false);
            return;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A part that cannot be read is the size pass's to report.
            if (!results[i])
                continue;
            const Verdict verdict = Judge(parts[i].expected, *results[i], parts[i].size);
            if (verdict.failed && !AskPartMismatch(platform, parts[i].name, *verdict.failed)) {
                goOn(false);
                return;
            }
        }
        goOn(true);
    };
    return std::make_unique<CheckRun>(platform, host, gate, form::kPartsCheckHeading, std::move(jobs), std::move(done));
}

} // namespace tess
