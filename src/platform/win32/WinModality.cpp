#include "platform/win32/WinModality.h"

namespace tess::win32 {

BOOL CALLBACK OtherWindowsDisabled::DisableOther(HWND window, LPARAM self)
{
    auto& disabling = *reinterpret_cast<OtherWindowsDisabled*>(self);
    if (window != disabling.m_owner && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabling.m_disabled.push_back(window);
    }
    return TRUE;
}

OtherWindowsDisabled::OtherWindowsDisabled(HWND owner) : m_owner(owner)
{
    EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::DisableOther, reinterpret_cast<LPARAM>(this));
}

OtherWindowsDisabled::~OtherWindowsDisabled()
{
    for (const HWND window : m_disabled) {
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    }
}

} // namespace tess::win32
