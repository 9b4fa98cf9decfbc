// Text between the layer's UTF-16 strings and the Windows API's wide strings
// (both UTF-16 on Windows). The few 8-bit texts go through the one UTF-8
// converter that every layer shares, so Windows decodes as strictly as Linux.
#pragma once

#include <cwchar>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/Utf.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline const wchar_t* AsWide(const WideString& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

inline WideString FromWide(const wchar_t* text, std::size_t length)
{
    return WideString(reinterpret_cast<const char16_t*>(text), length);
}

inline WideString FromWide(const wchar_t* text)
{
    return FromWide(text, std::wcslen(text));
}

inline std::wstring ToWide(const WideString& text)
{
    return std::wstring(AsWide(text), text.size());
}

using platform::FromUtf8;
using platform::ToUtf8;

} // namespace tess::win32
