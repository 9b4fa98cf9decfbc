#include "join/SizePass.h"

#include <algorithm>

namespace tess {

SizePassResult MeasureInputs(const SetupFacts& facts, int count)
{
    SizePassResult result;
    const std::size_t inputs = std::min(facts.entries.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < inputs; ++i) {
        const EntryFacts& entry = facts.entries[i];
        if (!entry.size) {
            result.unreadable = entry.name;
            return result;
        }
        result.totalBytes += static_cast<double>(*entry.size);
        result.inputs.push_back(entry.status);
    }
    return result;
}

} // namespace tess
