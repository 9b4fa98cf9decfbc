// Starts a join whose output is open and whose inputs are measured: the copy
// buffer, the progress window, the starting state and the join timer.
#pragma once

#include <cstdint>

#include "join/Joiner.h"

namespace tess {

// `listText` becomes the join's own copy of the list.
void LaunchJoin(Joiner& joiner, WideString listText, std::int32_t chunkSize);

} // namespace tess
