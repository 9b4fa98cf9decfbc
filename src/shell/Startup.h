// The program's start: the application object, the main window and the event
// loop, inside one guard that reports an exception instead of crashing.
#pragma once

#include "platform/Platform.h"

namespace tess {

// Returns the process's exit code, 0 on every path.
int RunTessaline(platform::Platform& platform);

} // namespace tess
