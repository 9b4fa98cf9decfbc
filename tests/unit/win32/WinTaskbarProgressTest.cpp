// The taskbar button's progress on a real main window under Windows (Wine in
// the tests): every state the join shows is taken by the system.
#include <gtest/gtest.h>

#include <cstdio>

#include "WindowEventsRecorder.h"
#include "platform/win32/WinMainWindow.h"
#include "platform/win32/WinTaskbarProgress.h"

namespace tess::win32 {
namespace {

TEST(WinTaskbarProgressTest, EveryStateOfAJoinIsTaken)
{
    MainEventsRecorder events;
    WinMainWindow window(events);
    ShowWindow(window.Window(), SW_SHOWNORMAL);
    WinTaskbarProgress taskbar(window.Window());
    ASSERT_EQ(taskbar.LastResult(), S_OK) << "ITaskbarList3 could not be made";
    using platform::TaskbarState;
    const struct {
        const char* what;
        TaskbarState state;
        double done;
    } kCalls[] = {
        {"started", TaskbarState::Normal, 0},           {"running", TaskbarState::Normal, 0.25},
        {"break question", TaskbarState::Paused, 0.25}, {"running on", TaskbarState::Normal, 0.5},
        {"error report", TaskbarState::Error, 0.75},    {"ended", TaskbarState::Hidden, 0},
        {"finished at once", TaskbarState::Normal, 1},
    };
    for (const auto& call : kCalls) {
        taskbar.Show(call.state, call.done);
        std::printf("taskbar %s: HRESULT 0x%08lx\n", call.what, static_cast<unsigned long>(taskbar.LastResult()));
        EXPECT_EQ(taskbar.LastResult(), S_OK) << call.what;
    }
}

} // namespace
} // namespace tess::win32
