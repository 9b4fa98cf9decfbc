#include "platform/win32/WinTimer.h"

#include <map>

#include "platform/kit/Guard.h"

#include <timeapi.h>

namespace tess::win32 {

namespace {

// Intervals below the default tick of Windows' timer need a finer one.
constexpr int kDefaultTickMs = 16;

// A timer with no window is known to its callback only by its id.
std::map<UINT_PTR, WinTimer*>& Running()
{
    static std::map<UINT_PTR, WinTimer*> timers;
    return timers;
}

} // namespace

WinTimer::WinTimer(std::function<void()> tick) : m_tick(std::move(tick)) {}

WinTimer::~WinTimer()
{
    Stop();
}

void WinTimer::Start(int intervalMs)
{
    Stop();
    m_id = SetTimer(nullptr, 0, UINT(intervalMs), &WinTimer::TimerProc);
    if (m_id == 0)
        return;
    Running()[m_id] = this;
    if (intervalMs < kDefaultTickMs)
        m_fineResolution = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void WinTimer::Stop()
{
    if (m_id == 0)
        return;
    KillTimer(nullptr, m_id);
    Running().erase(m_id);
    m_id = 0;
    if (m_fineResolution)
        timeEndPeriod(1);
    m_fineResolution = false;
}

void CALLBACK WinTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    const auto found = Running().find(id);
    if (found == Running().end())
        return;
    // A copy: the tick may stop or destroy its own timer.
    const std::function<void()> tick = found->second->m_tick;
    platform::Guarded(tick);
}

} // namespace tess::win32
