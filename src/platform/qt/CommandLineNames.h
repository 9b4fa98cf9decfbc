// File arguments of the command line as the list takes them: decoded as the
// file system encodes names and made absolute against the current folder.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tess::qt {

// An empty argument stays empty: it names no file.
std::vector<WideString> FullPaths(const std::vector<std::string>& args);

} // namespace tess::qt
