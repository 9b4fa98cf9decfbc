// Measuring the inputs of a join before it starts.
#pragma once

#include "join/Joiner.h"

namespace tess {

// Adds the size of each of the list's `count` inputs to Join.TotalBytes and
// keeps it in Join.InputSizes. At
// the first input that cannot be measured (missing, unreadable, or no regular
// file), reports it and returns false.
bool MeasureInputs(Joiner& joiner, const WideString& listText, int count);

} // namespace tess
