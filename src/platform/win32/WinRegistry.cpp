#include "platform/win32/WinRegistry.h"

#include <vector>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

std::optional<WideString> WinRegistry::ReadDefault(const WideString& keyPath)
{
    // Asks for the size first, then reads the whole value, however long; a
    // value that grows in between is asked for again.
    LONG size = 0;
    if (RegQueryValueW(HKEY_CURRENT_USER, AsWide(keyPath), nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    for (;;) {
        std::vector<wchar_t> buffer(std::size_t(size) / sizeof(wchar_t) + 1, L'\0');
        LONG offered = LONG(buffer.size() * sizeof(wchar_t));
        const LONG result = RegQueryValueW(HKEY_CURRENT_USER, AsWide(keyPath), buffer.data(), &offered);
        if (result == ERROR_MORE_DATA) {
            size = offered;
            continue;
        }
        if (result != ERROR_SUCCESS)
            return std::nullopt;
        buffer.back() = L'\0';
        return FromWide(buffer.data());
    }
}

void WinRegistry::WriteDefault(const WideString& keyPath, const WideString& value)
{
    // Creates the key when it is missing; the length is the text's own.
    RegSetValueW(HKEY_CURRENT_USER, AsWide(keyPath), REG_SZ, AsWide(value),
                 DWORD((value.size() + 1) * sizeof(wchar_t)));
}

} // namespace tess::win32
