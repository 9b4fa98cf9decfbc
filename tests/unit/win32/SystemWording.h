// The system's own wording of an error, as the Win32 layer should give it:
// without the closing full stop and line break.
#pragma once

#include <string>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

inline std::string Wording(DWORD error)
{
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  512, nullptr);
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.' ||
                          text[length - 1] == L' '))
        --length;
    return ToUtf8(FromWide(text, length));
}

} // namespace tess::win32
