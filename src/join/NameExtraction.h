// Walking the list text: every entry followed by CR LF, the whole read as if
// NUL-terminated.
#pragma once

#include <cstdint>

#include "join/JoinState.h"

namespace tess {

// The character at `index`, or NUL at and past the end of the text.
char16_t CharAt(const WideString& text, std::int32_t index);

// The entry that starts at `cursor`, up to a CR or the end of the text, with
// its length in `length`; `cursor` then steps past the CR LF that ends it (by
// 2 also at the end of the text, which the end test of the join relies on).
WideString ExtractName(const WideString& text, std::int32_t& cursor, std::int32_t& length);

// The same on the join state's ListCursor and NameLength.
inline WideString ExtractName(const WideString& text, JoinState& state)
{
    return ExtractName(text, state.ListCursor, state.NameLength);
}

} // namespace tess
