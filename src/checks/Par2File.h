// The MD5s in a recovery set's index: every file-description packet names a
// file of the set with its length and the MD5 of all its bytes.
#pragma once

#include <string_view>
#include <vector>

#include "checks/ChecksumFile.h"

namespace tess {

// One line per file that the packets in `bytes` describe, in the order of
// their first packet; damaged or foreign packets are passed over.
std::vector<ChecksumLine> ParsePar2(std::string_view bytes);

} // namespace tess
