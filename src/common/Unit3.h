// Conversion of the program's 8-bit texts (UTF-8, the locale's encoding here)
// into the wide text that windows and file names take.
#pragma once

#include <string_view>

#include "platform/Platform.h"

namespace tess {

WideString AnsiToWide(std::string_view text);

// The other way, for texts the program formats itself and for reports.
std::string WideToAnsi(std::u16string_view text);

} // namespace tess
