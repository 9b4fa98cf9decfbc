// printf-style formatting of the join's texts into a growable buffer.
#pragma once

#include <string>

namespace tess {

// Replaces the contents of `buffer` with the formatted text.
void FormatText(std::string& buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Truncates toward zero; values beyond the range of int give its nearest end
// instead of undefined behaviour.
int TruncateToInt(double value);

} // namespace tess
