#include "checks/ChecksumVerdict.h"

#include <algorithm>

namespace tess {

Expectations Expect(std::vector<CatalogEntry> entries, platform::CheckCalls& checks)
{
    Expectations expected;
    for (auto& entry : entries) {
        if (!entry.kind)
            expected.unknown.push_back(std::move(entry));
        else if (!checks.CanHash(*entry.kind))
            expected.uncomputable.push_back(std::move(entry));
        else
            expected.usable.push_back(std::move(entry));
    }
    std::stable_sort(expected.usable.begin(), expected.usable.end(),
                     [](const CatalogEntry& a, const CatalogEntry& b) { return *a.kind > *b.kind; });
    for (const auto& entry : expected.usable)
        if (std::find(expected.kinds.begin(), expected.kinds.end(), *entry.kind) == expected.kinds.end())
            expected.kinds.push_back(*entry.kind);
    return expected;
}

Verdict Judge(const Expectations& expected, const std::vector<std::string>& digests, std::uint64_t size)
{
    Verdict verdict;
    for (const auto& entry : expected.usable) {
        const auto at = std::find(expected.kinds.begin(), expected.kinds.end(), *entry.kind) - expected.kinds.begin();
        const bool matches = static_cast<std::size_t>(at) < digests.size() && digests[at] == entry.digest &&
                             (!entry.size || *entry.size == size);
        auto& slot = matches ? verdict.matched : verdict.failed;
        if (!slot)
            slot = entry;
    }
    verdict.outcome = !verdict.failed ? Outcome::Matches : verdict.matched ? Outcome::Disagree : Outcome::DoesNotMatch;
    return verdict;
}

} // namespace tess
