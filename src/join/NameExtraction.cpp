/*
 * Steps through the list text by index, with NUL standing for whatever lies outside it.
 */
#include "join/NameExtraction.h"

#include "common/ListText.h"

namespace tess {

char16_t CharAt(const WideString& text, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= text.size())
        return 0;
    return text[static_cast<std::size_t>(index)];
}

WideString ExtractName(const WideString& text, std::int32_t& cursor, std::int32_t& length)
{
    WideString name;
    length = 0;
    for (char16_t c = CharAt(text, cursor); c != kCR && c != 0; c = CharAt(text, cursor)) {
        name.push_back(c);
        ++cursor;
        ++length;
    }
    // For "ab" with no line break the cursor goes from 0 to 2 and then 4, so CharAt at cursor - 2
    // gives NUL.
    cursor += 2;
    return name;
}

} // namespace tess
