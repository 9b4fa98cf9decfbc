// The program's start: the application object, the main window and the event
// loop, inside one guard that reports an exception instead of crashing.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace tess {

// Returns the process's exit code, 0 on every path. `files` (full paths) are
// added to the list once the main window is up, as a confirmed Add adds them;
// `undecodable` names, not valid UTF-8, are refused in a report.
int RunTessaline(platform::Platform& platform, const std::vector<WideString>& files = {},
                 const std::vector<WideString>& undecodable = {});

} // namespace tess
