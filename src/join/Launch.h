// Starts a join whose output is open and whose inputs are measured: the copy
// buffer, the progress window, the starting state and the join timer.
#pragma once

#include <cstdint>

#include "join/Joiner.h"

namespace tess {

// `listText` becomes the join's own copy of the list. The chunk size and the
// start time come with the probe's findings, in the join's first ticks.
void LaunchJoin(Joiner& joiner, WideString listText);

} // namespace tess
