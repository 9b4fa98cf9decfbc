// Measuring the inputs of a join before it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace tess {

struct SizePassResult {
    double totalBytes = 0;
    // Each input's size, in list order, to tell later whether it changed.
    std::vector<std::uint64_t> sizes;
    // The first input that cannot be measured (missing, unreadable, or no
    // regular file); the pass stops there.
    std::optional<WideString> unreadable;
};

// Adds up the sizes of the list's first `count` inputs, in list order. It
// touches no window, so that it can run away from them.
SizePassResult MeasureInputs(platform::FileSystem& files, const WideString& listText, int count);

} // namespace tess
