// The hidden name under which a join's output is written beside the file it
// will replace, on every platform.
#pragma once

#include <string>

namespace tess::platform {

// A dot, `leaf` (its UTF-8 or other bytes, cut to leave room) and a random
// part: hidden from the usual listings, and unlike any other join's name in
// the same folder.
std::string TemporaryLeaf(const std::string& leaf);

// The leaf is one that TemporaryLeaf gives (of any name): a temporary file of
// a join, perhaps left behind by one that was killed.
bool IsTemporaryLeaf(const std::string& leaf);

} // namespace tess::platform
