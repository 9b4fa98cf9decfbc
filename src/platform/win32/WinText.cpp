#include "platform/win32/WinText.h"

#include <climits>

namespace tess::win32 {

WideString FromUtf8(std::string_view text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return FromWide(wide.c_str(), wide.size());
}

std::string ToUtf8(const WideString& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return {};
    const int size = int(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, AsWide(text), size, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, AsWide(text), size, out.data(), length, nullptr, nullptr);
    return out;
}

} // namespace tess::win32
