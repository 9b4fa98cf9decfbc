// Measuring the inputs of a join before it starts.
#pragma once

#include <optional>

#include "platform/Platform.h"

namespace tess {

struct SizePassResult {
    double totalBytes = 0;
    // The first input that cannot be measured (missing, unreadable, or no
    // regular file); the pass stops there.
    std::optional<WideString> unreadable;
};

// Adds up the sizes of the list's first `count` inputs, in list order. It
// touches no window, so that it can run away from them.
SizePassResult MeasureInputs(platform::FileSystem& files, const WideString& listText, int count);

} // namespace tess
