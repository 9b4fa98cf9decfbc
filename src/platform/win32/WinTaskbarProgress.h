// The join's progress on the main window's taskbar button (ITaskbarList3):
// the bar in its normal, paused or error colour, or none. A system without
// the interface shows nothing.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

#include <shobjidl.h>

namespace tess::win32 {

class WinTaskbarProgress : public platform::TaskbarProgress {
public:
    explicit WinTaskbarProgress(HWND window);
    ~WinTaskbarProgress() override;
    WinTaskbarProgress(const WinTaskbarProgress&) = delete;
    WinTaskbarProgress& operator=(const WinTaskbarProgress&) = delete;

    void Show(platform::TaskbarState state, double done) override;
    // What the taskbar answered: to its creation, then to the last call that
    // failed, or S_OK.
    HRESULT LastResult() const { return m_lastResult; }

private:
    HWND m_window;
    bool m_comStarted = false;
    ITaskbarList3* m_taskbar = nullptr;
    HRESULT m_lastResult = E_FAIL;
};

} // namespace tess::win32
