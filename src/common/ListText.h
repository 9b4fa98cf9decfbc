// The file list as one text: every entry followed by CR LF, the last one
// included; the empty list gives the empty text.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace tess {

inline constexpr char16_t kCR = 13;
inline constexpr char16_t kLF = 10;

// Every entry followed by CR LF.
WideString JoinLines(const std::vector<WideString>& entries);

// Splits at CR LF, a lone CR or a lone LF; a line break at the very end adds
// no entry, two breaks in a row add an empty one.
std::vector<WideString> SplitLines(std::u16string_view text);

// The text of the list's items.
WideString GetText(const platform::ListBox& list);

// Empties the list, then adds one entry per line of `text`; a null text only
// empties it. The selection is cleared.
void SetText(platform::ListBox& list, const char16_t* text);
inline void SetText(platform::ListBox& list, const WideString& text)
{
    SetText(list, text.c_str());
}

} // namespace tess
