// The real progress window under Windows (Wine in the tests).
#include <gtest/gtest.h>

#include "WindowEventsRecorder.h"
#include "platform/win32/WinProgressWindow.h"

namespace tess::win32 {
namespace {

// The border can be dragged; a drag resizes the window, and the logic, which
// acts on minimise and restore only, hears nothing of it.
TEST(WinProgressWindowTest, HasASizeableBorderWhoseDragIsNoMinimise)
{
    ProgressEventsRecorder events;
    WinProgressWindow window(events, nullptr);
    window.Show();
    RECT frame{};
    GetWindowRect(window.Window(), &frame);
    const int middle = (frame.top + frame.bottom) / 2;
    EXPECT_EQ(SendMessageW(window.Window(), WM_NCHITTEST, 0, MAKELPARAM(frame.right - 1, middle)), HTRIGHT);
    EXPECT_EQ(SendMessageW(window.Window(), WM_NCHITTEST, 0, MAKELPARAM(frame.left, middle)), HTLEFT);

    SetWindowPos(window.Window(), nullptr, 0, 0, frame.right - frame.left + 50, frame.bottom - frame.top + 20,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT resized{};
    GetWindowRect(window.Window(), &resized);
    EXPECT_EQ(resized.right - resized.left, frame.right - frame.left + 50);
    EXPECT_EQ(events.resizes, 0);
}

// Cancel has the focus when the window opens: Space presses it at once,
// with no Tab or click before. (Enter on a focused button presses it too,
// in the program's message loop.)
TEST(WinProgressWindowTest, CancelHasTheFocusWhenTheWindowOpens)
{
    ProgressEventsRecorder events;
    WinProgressWindow window(events, nullptr);
    window.Show();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    const HWND cancel = window.Control("Button1");
    ASSERT_EQ(GetActiveWindow(), window.Window());
    EXPECT_EQ(GetFocus(), cancel) << "window " << window.Window();
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(events.cancels, 1);
}

} // namespace
} // namespace tess::win32
