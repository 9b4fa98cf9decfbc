// UTF-8 and UTF-16, the two encodings of text that meet in the program: file
// names and 8-bit texts on one side, window texts on the other. The one
// converter of every platform layer.
//
// Decoding is strict: an ill-formed sequence (an overlong form, a surrogate,
// a truncated sequence, a value past U+10FFFF, a stray continuation byte)
// never becomes a character. The strict calls refuse such input whole; they
// are the ones for names, which must name the very file. The others are for
// texts that are only shown, where each ill-formed part shows as U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tess::platform {

// The text, or nullopt when `text` is not well-formed UTF-8.
std::optional<std::u16string> DecodeUtf8(std::string_view text);
// The bytes, or nullopt when `text` holds a lone surrogate.
std::optional<std::string> EncodeUtf8(std::u16string_view text);

// For texts that are shown, never for names that are opened.
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

} // namespace tess::platform
