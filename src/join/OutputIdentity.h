// Finding the output among the inputs, by file identity, so that links to it
// count too.
#pragma once

#include <optional>

#include "join/JoinState.h"

namespace tess {

// The first entry of the list text that names the regular file `output`
// names; nullopt when none does or `output` is no regular file.
std::optional<WideString> EntryThatIsOutput(platform::FileSystem& files, const WideString& output,
                                            const WideString& listText);

} // namespace tess
