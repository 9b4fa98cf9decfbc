// What the join's progress is, as the taskbar button or the launcher entry
// shows it: the bytes done of the total, in the state of the join.
#pragma once

#include "join/Joiner.h"

namespace tess {

// Shows the join's progress so far in `state`; Hidden clears it. Does
// nothing before the first launch.
void ReportTaskbar(Joiner& joiner, platform::TaskbarState state);

} // namespace tess
