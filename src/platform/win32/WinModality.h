// Makes a box modal to every window of the program, as on Linux: MessageBoxW
// disables only the box's owner, and the other window (the main window behind
// the break question, or the progress window) would go on taking input.
#pragma once

#include <vector>

#include "platform/win32/WinApi.h"

namespace tess::win32 {

// Disables the thread's shown and enabled top-level windows other than
// `owner` for its lifetime, and enables them again at its end.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND owner);
    ~OtherWindowsDisabled();
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    // An enumeration callback: the system's calling convention, not a lambda's.
    static BOOL CALLBACK DisableOther(HWND window, LPARAM self);

    HWND m_owner;
    std::vector<HWND> m_disabled;
};

} // namespace tess::win32
