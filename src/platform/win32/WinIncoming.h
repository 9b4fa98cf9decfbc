// Names that reach the program from Explorer: the command line ("Open with",
// "Send To") and files dropped on a window, as UTF-16 and in full.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

#include <shellapi.h>

namespace tess::win32 {

// The arguments of a command line without the program's own name. Quoted
// names with spaces are one argument, and a backslash is always itself: a
// file name holds no double quotation mark, and Explorer, Send To and
// scripts quote a folder as "C:\parts\" or a drive as "D:\", which the
// C run-time's rule (and CommandLineToArgvW's) reads as an escaped quote.
std::vector<WideString> SplitCommandLine(std::u16string_view line);
// The arguments of this process's command line, split so.
std::vector<WideString> CommandLineArguments();

// The files and folders of a drop, in the dropped order. Frees the drop.
platform::DroppedItems TakeDroppedFiles(HDROP drop);

} // namespace tess::win32
