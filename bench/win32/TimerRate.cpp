// How often the join timer really ticks: a thread timer of 1 ms (SetTimer with
// no window, as the join arms it) run for a few seconds through the message
// loop. Prints `name: value unit` lines.
#include <cstdio>
#include <cstdlib>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinTimer.h"

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    long ticks = 0;
    bool done = false;
    tess::win32::WinTimer timer([&] {
        ++ticks;
        QueryPerformanceCounter(&now);
        if (double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart) >= seconds)
            done = true;
    });
    QueryPerformanceCounter(&start);
    timer.Start(1);
    MSG message;
    while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    timer.Stop();
    const double elapsed = double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    std::printf("timer_ticks_per_second: %.1f ticks/s\n", ticks / elapsed);
    std::printf("timer_mean_interval: %.2f ms\n", 1000.0 * elapsed / double(ticks));
    std::printf("timer_requested_interval: 1 ms\n");
    return 0;
}
