// The size pass of a join: the inputs' sizes in list order, as the set-up's
// one pass measured them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "checks/SetupFacts.h"

namespace tess {

struct SizePassResult {
    double totalBytes = 0;
    // Each input as the set-up found it, in list order, to tell later
    // whether it changed.
    std::vector<platform::FileStatus> inputs;
    // The first input that cannot be measured (missing, unreadable, or no
    // regular file); the pass stops there.
    std::optional<WideString> unreadable;
};

// Adds up the sizes of the list's first `count` inputs, in list order, from
// what the set-up's pass found: no file is asked again.
SizePassResult MeasureInputs(const SetupFacts& facts, int count);

} // namespace tess
