// Message boxes under Windows (Wine in the tests) are modal to every window
// of the program, as on Linux: while the break question is open, neither the
// progress window nor the main window takes input, whichever owns the box.
#include <gtest/gtest.h>

#include "WindowEventsRecorder.h"
#include "platform/win32/WinPlatform.h"
#include "platform/win32/WinProgressWindow.h"

namespace tess::win32 {
namespace {

constexpr wchar_t kCaption[] = L"Tessaline modality test";

// What the windows were while the box was open; then the box is answered No.
struct Observed {
    HWND main = nullptr;
    HWND progress = nullptr;
    bool seen = false;
    bool mainEnabled = true;
    bool progressEnabled = true;
};
Observed g_observed;

void CALLBACK LookAndAnswer(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND box = FindWindowW(L"#32770", kCaption);
    if (!box)
        return;
    KillTimer(nullptr, timer);
    g_observed.seen = true;
    g_observed.mainEnabled = IsWindowEnabled(g_observed.main);
    g_observed.progressEnabled = IsWindowEnabled(g_observed.progress);
    PostMessageW(box, WM_COMMAND, IDNO, 0);
}

TEST(WinMessageBoxTest, TheBoxIsModalToBothWindows)
{
    WinPlatform platform;
    MainEventsRecorder mainEvents;
    ProgressEventsRecorder progressEvents;
    auto main = platform.CreateMainWindow(mainEvents);
    auto progress = platform.CreateProgressWindow(progressEvents, *main);
    g_observed.main = dynamic_cast<WinForm&>(*main).Window();
    g_observed.progress = dynamic_cast<WinForm&>(*progress).Window();
    ShowWindow(g_observed.main, SW_SHOWNORMAL);
    progress->Show();

    for (const HWND active : {g_observed.progress, g_observed.main}) {
        SCOPED_TRACE(active == g_observed.main ? "from the main window" : "from the progress window");
        SetActiveWindow(active);
        g_observed.seen = false;
        SetTimer(nullptr, 0, 50, &LookAndAnswer);
        const int answer = platform.ShowMessageBox(u"Do you want to break joining?",
                                                   reinterpret_cast<const char16_t*>(kCaption), MessageStyle::YesNo);
        EXPECT_EQ(answer, Answer::No);
        ASSERT_TRUE(g_observed.seen);
        EXPECT_FALSE(g_observed.mainEnabled);
        EXPECT_FALSE(g_observed.progressEnabled);
        EXPECT_TRUE(IsWindowEnabled(g_observed.main));
        EXPECT_TRUE(IsWindowEnabled(g_observed.progress));
    }
}

} // namespace
} // namespace tess::win32
