// The join timer: a thread timer with no window (SetTimer with no window), so
// that the message loop and the modal loops of boxes and dialogs all deliver
// its ticks. While a timer shorter than the system's default tick (15.6 ms)
// runs, it asks for 1 ms timer resolution: Windows otherwise holds it to
// about 64 ticks a second. The request ends when the timer stops, so an idle
// program does not keep the machine's timer fast.
#pragma once

#include <functional>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

class WinTimer : public platform::Timer {
public:
    explicit WinTimer(std::function<void()> tick);
    ~WinTimer() override;
    WinTimer(const WinTimer&) = delete;
    WinTimer& operator=(const WinTimer&) = delete;

    void Start(int intervalMs) override;
    void Stop() override;

private:
    static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    std::function<void()> m_tick;
    UINT_PTR m_id = 0;
    // timeBeginPeriod(1) is in force for this timer.
    bool m_fineResolution = false;
};

} // namespace tess::win32
