// Where a join's output really lands on a POSIX system: a chosen name that is
// a symbolic link stands for its target, and the new file is written in the
// target's folder, so that putting it in place replaces the target and leaves
// the link a link.
#pragma once

#include <string>

#include "platform/PathNames.h"

namespace tess::posix {

// `path` with every symbolic link in its last part followed (a dangling link
// gives the name its target would have). A loop of links gives `path` as it
// is, which the open then refuses.
std::string ResolveOutputPath(const std::string& path);

} // namespace tess::posix
