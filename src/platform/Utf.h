// UTF-8 and UTF-16, the two encodings of text that meet in the program: file
// names and 8-bit texts on one side, window texts on the other. Bytes that are
// not UTF-8, and lone surrogates, become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace tess::platform {

std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

} // namespace tess::platform
