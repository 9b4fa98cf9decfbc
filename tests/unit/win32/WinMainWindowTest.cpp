// The real main window under Windows (Wine in the tests): the resize gate,
// the keys the dialog manager turns into commands, and the end of a session.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "WindowEventsRecorder.h"
#include "platform/win32/WinMainWindow.h"
#include "platform/win32/WinPlatform.h"
#include "platform/win32/WinText.h"

#include <commctrl.h>

namespace tess::win32 {
namespace {

// Width and height of the window's frame.
using Size = std::pair<int, int>;
Size SizeOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Runs what the window has queued.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class WinMainWindowTest : public ::testing::Test {
protected:
    WinMainWindowTest()
    {
        ShowWindow(Main(), SW_SHOWNORMAL);
        Pump();
    }
    HWND Main() const { return window.Window(); }
    void Command(WPARAM command)
    {
        SendMessageW(Main(), WM_SYSCOMMAND, command, 0);
        Pump();
    }

    MainEventsRecorder events;
    WinMainWindow window{events};
};

// Minimise and restore are not resizes: the window comes back at its size
// during a join as outside one. Only a change of the normal size is refused.
TEST_F(WinMainWindowTest, ResizeGateRefusesOnlyAChangeOfTheNormalSize)
{
    const Size normal = SizeOf(Main());
    const Size larger{normal.first + 80, normal.second + 60};
    for (const bool joining : {false, true}) {
        SCOPED_TRACE(joining ? "joining" : "idle");
        SetWindowPos(Main(), nullptr, 0, 0, normal.first, normal.second, SWP_NOMOVE | SWP_NOZORDER);
        events.joining = joining;

        Command(SC_MINIMIZE);
        ASSERT_TRUE(IsIconic(Main()));
        Command(SC_RESTORE);
        EXPECT_FALSE(IsIconic(Main()));
        EXPECT_EQ(SizeOf(Main()), normal) << "the restore came back at another size";

        SetWindowPos(Main(), nullptr, 0, 0, larger.first, larger.second, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        EXPECT_EQ(SizeOf(Main()), joining ? normal : larger);
    }
}

// A window maximised before the join comes back maximised.
TEST_F(WinMainWindowTest, RestoreDuringAJoinBringsBackAMaximisedWindow)
{
    Command(SC_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(Main()));
    const Size maximised = SizeOf(Main());
    events.joining = true;
    Command(SC_MINIMIZE);
    ASSERT_TRUE(IsIconic(Main()));
    Command(SC_RESTORE);
    EXPECT_TRUE(IsZoomed(Main()));
    EXPECT_EQ(SizeOf(Main()), maximised);
}

// Every way to a new size is refused during a join, and taken outside one:
// the system commands, ShowWindow (Aero Snap's drag to the top maximises
// through it), and a new size set directly (a border drag, Aero Snap to one
// half of the screen). A refused maximise leaves the window in its normal
// state, not marked maximised at its old size.
TEST_F(WinMainWindowTest, EveryWayToANewSizeIsRefusedDuringAJoin)
{
    const Size normal = SizeOf(Main());
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const struct {
        const char* way;
        std::function<void(HWND)> resize;
    } kWays[] = {
        {"SC_MAXIMIZE", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {"ShowWindow(SW_MAXIMIZE)", [](HWND w) { ShowWindow(w, SW_MAXIMIZE); }},
        {"ShowWindow(SW_SHOWMAXIMIZED)", [](HWND w) { ShowWindow(w, SW_SHOWMAXIMIZED); }},
        {"SetWindowPos to the left half",
         [&work](HWND w) {
             SetWindowPos(w, nullptr, work.left, work.top, (work.right - work.left) / 2, work.bottom - work.top,
                          SWP_NOZORDER);
         }},
        {"MoveWindow larger",
         [&normal](HWND w) { MoveWindow(w, 10, 10, normal.first + 50, normal.second + 40, TRUE); }},
    };
    for (const auto& way : kWays) {
        for (const bool joining : {true, false}) {
            SCOPED_TRACE(std::string(way.way) + (joining ? ", joining" : ", idle"));
            ShowWindow(Main(), SW_RESTORE);
            SetWindowPos(Main(), nullptr, 0, 0, normal.first, normal.second, SWP_NOMOVE | SWP_NOZORDER);
            Pump();
            ASSERT_EQ(SizeOf(Main()), normal);
            events.joining = joining;
            way.resize(Main());
            Pump();
            if (joining) {
                EXPECT_EQ(SizeOf(Main()), normal);
                EXPECT_FALSE(IsZoomed(Main())) << "marked maximised at its normal size";
            } else {
                EXPECT_NE(SizeOf(Main()), normal) << "the way does not resize at all";
            }
            events.joining = false;
        }
    }
}

// Windows paints a restored window once; the restore must give the logic
// the two paints after which the progress window comes back.
TEST_F(WinMainWindowTest, ARestoreFromTheMinimisedStateGivesThePaintsTheRuleCounts)
{
    events.joining = true;
    Command(SC_MINIMIZE);
    ASSERT_TRUE(IsIconic(Main()));
    events.paints = 0;
    Command(SC_RESTORE);
    ASSERT_FALSE(IsIconic(Main()));
    EXPECT_GE(events.paints, 2);
}

// The list has the focus from the start, so that its keys work before a click.
TEST_F(WinMainWindowTest, TheListHasTheFocusAtStart)
{
    EXPECT_EQ(GetFocus(), window.Control("ListBox1"));
}

// The list draws its entries itself, shortening a long one in the middle;
// its text stays whole, and the entry under the mouse has it as its tip.
TEST_F(WinMainWindowTest, LongEntriesKeepTheirWholeTextAndTip)
{
    const WideString folder = u"C:\\Users\\user\\Downloads\\Films and series\\2026\\Holidays on the coast, "
                              u"with the whole family and the dog\\Camera originals (unedited)\\";
    const std::vector<WideString> paths = {folder + u"holidays.mkv.001", folder + u"holidays.mkv.002",
                                           folder + u"holidays.mkv.003"};
    auto& list = dynamic_cast<WinListBox&>(window.ListBox1());
    list.ReplaceItems(paths);
    Pump();
    const LONG_PTR style = GetWindowLongPtrW(list.Window(), GWL_STYLE);
    EXPECT_EQ(style & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_EQ(list.Item(entry), paths[std::size_t(entry)]);
    // An entry is as high as a line of the list's font.
    EXPECT_EQ(SendMessageW(list.Window(), LB_GETITEMHEIGHT, 0, 0), ListEntryHeight(list.Window()));

    RECT second{};
    SendMessageW(list.Window(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    POINT over{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    ClientToScreen(list.Window(), &over);
    if (!SetCursorPos(over.x, over.y))
        GTEST_SKIP() << "the pointer cannot be moved here";
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = list.EntryTips();
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(list.Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(FromWide(info.lpszText), paths[1]);
}

// A log-off or shutdown is a close: refused while a close would be.
TEST_F(WinMainWindowTest, EndOfSessionIsRefusedDuringAJoin)
{
    for (const bool joining : {false, true}) {
        events.joining = joining;
        EXPECT_EQ(SendMessageW(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != 0, !joining)
            << (joining ? "joining" : "idle");
        EXPECT_TRUE(IsWindow(Main()));
    }
}

// Enter and Escape reach the window through the program's own message loop,
// whose dialog manager sends them as IDOK and IDCANCEL; they run no command.
// The About command still runs from its menu.
TEST(WinMainWindowKeysTest, EnterAndEscapeRunNoCommand)
{
    WinPlatform platform;
    MainEventsRecorder events;
    auto view = platform.CreateMainWindow(events);
    auto& window = dynamic_cast<WinMainWindow&>(*view);
    const HWND list = window.Control("ListBox1");
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE, VK_RETURN}) {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    const HMENU info = GetSubMenu(GetMenu(window.Window()), 0);
    PostMessageW(window.Window(), WM_COMMAND, GetMenuItemID(info, 0), 0);
    PostMessageW(window.Window(), WM_CLOSE, 0, 0);
    platform.Run(*view);
    EXPECT_EQ(events.abouts, 1) << "Enter or Escape ran the About command";
    EXPECT_EQ(events.commands, 0);
}

} // namespace
} // namespace tess::win32
