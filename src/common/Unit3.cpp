#include "common/Unit3.h"

#include "platform/Utf.h"

namespace tess {

// The locale's 8-bit encoding is UTF-8 here.
WideString AnsiToWide(std::string_view text)
{
    return platform::FromUtf8(text);
}

std::string WideToAnsi(std::u16string_view text)
{
    return platform::ToUtf8(text);
}

} // namespace tess
