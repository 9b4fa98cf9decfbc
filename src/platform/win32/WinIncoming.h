// Names that reach the program from Explorer: the command line ("Open with",
// "Send To") and files dropped on a window, as UTF-16 and in full.
#pragma once

#include <vector>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

#include <shellapi.h>

namespace tess::win32 {

// The arguments of the command line without the program's own name, split as
// Windows splits them (quoted names with spaces are one argument).
std::vector<WideString> CommandLineArguments();

// The files and folders of a drop, in the dropped order. Frees the drop.
platform::DroppedItems TakeDroppedFiles(HDROP drop);

} // namespace tess::win32
