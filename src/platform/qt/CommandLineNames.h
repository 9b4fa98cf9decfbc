// File arguments of the command line as the list takes them: decoded as the
// file system encodes names and made absolute against the current folder.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tess::qt {

struct CommandLineFiles {
    std::vector<WideString> paths; // in the given order
    // Arguments whose full path is not valid UTF-8, shown with U+FFFD:
    // decoded, they would name other files.
    std::vector<WideString> undecodable;
};

// An empty argument stays empty: it names no file.
CommandLineFiles FullPaths(const std::vector<std::string>& args);

} // namespace tess::qt
