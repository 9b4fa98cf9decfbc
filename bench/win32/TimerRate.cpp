// How often the join timer really ticks: a thread timer of 1 ms (SetTimer with
// no window, as the join arms it) run for a few seconds through the message
// loop, once at the system's default timer resolution and once as the join
// timer runs it (which asks for 1 ms resolution while it runs). Windows holds
// the first to about 64 ticks a second; Wine delivers about 100 either way.
// Prints `name: value unit` lines.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinTimer.h"

#include <timeapi.h>

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Runs the message loop for `seconds` with a tick counter started by `start`
// and stopped by `stop`; returns the ticks a second.
double TicksPerSecond(double seconds, const std::function<void(std::function<void()>)>& start,
                      const std::function<void()>& stop)
{
    LARGE_INTEGER begin{};
    LARGE_INTEGER now{};
    long ticks = 0;
    bool done = false;
    QueryPerformanceCounter(&begin);
    start([&] {
        ++ticks;
        QueryPerformanceCounter(&now);
        if (Seconds(begin, now) >= seconds)
            done = true;
    });
    MSG message;
    while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    stop();
    return ticks / Seconds(begin, now);
}

std::function<void()> g_plainTick;
void CALLBACK PlainTick(HWND, UINT, UINT_PTR, DWORD)
{
    g_plainTick();
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    UINT_PTR plainId = 0;
    const double plain = TicksPerSecond(
        seconds,
        [&](std::function<void()> tick) {
            g_plainTick = std::move(tick);
            plainId = SetTimer(nullptr, 0, 1, &PlainTick);
        },
        [&] { KillTimer(nullptr, plainId); });
    std::unique_ptr<tess::win32::WinTimer> joinTimer;
    const double join = TicksPerSecond(
        seconds,
        [&](std::function<void()> tick) {
            joinTimer = std::make_unique<tess::win32::WinTimer>(std::move(tick));
            joinTimer->Start(1);
        },
        [&] { joinTimer.reset(); });
    TIMECAPS caps{};
    const bool capsKnown = timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR;
    std::printf("timer_ticks_per_second_default_resolution: %.1f ticks/s\n", plain);
    std::printf("timer_ticks_per_second: %.1f ticks/s\n", join);
    std::printf("timer_mean_interval: %.2f ms\n", 1000.0 / join);
    std::printf("timer_requested_interval: 1 ms\n");
    if (capsKnown)
        std::printf("timer_finest_resolution: %u ms\n", caps.wPeriodMin);
    return 0;
}
