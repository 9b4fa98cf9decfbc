// The real progress window under Windows (Wine in the tests).
#include <gtest/gtest.h>

#include <string>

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

// While a progress window is open, Windows has the reason the main window
// refuses a shutdown; once it is gone, none.
TEST(WinProgressWindowTest, GivesWindowsTheShutdownReasonWhileItIsOpen)
{
    using Query = BOOL WINAPI(HWND, LPWSTR, DWORD*);
    const auto query = reinterpret_cast<Query*>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ShutdownBlockReasonQuery")));
    if (!query)
        GTEST_SKIP() << "this system has no ShutdownBlockReasonQuery (Wine has none, and its "
                        "ShutdownBlockReasonCreate keeps no reason)";
    const HWND main = CreateWindowExW(0, L"STATIC", L"Tessaline", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(main);
    const auto reason = [&]() -> std::wstring {
        wchar_t text[256] = {};
        DWORD size = 256;
        return query(main, text, &size) ? std::wstring(text) : std::wstring(L"(none)");
    };
    {
        ProgressEventsRecorder events;
        WinProgressWindow window(events, main);
        EXPECT_EQ(reason(), kShutdownBlockReason);
    }
    EXPECT_EQ(reason(), L"(none)");
    DestroyWindow(main);
}

} // namespace
} // namespace tess::win32
