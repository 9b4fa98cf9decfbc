#include "platform/win32/WinMainWindow.h"

#include "forms/FormEvents.h"
#include "platform/win32/WinIncoming.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

// Above the dialog codes (IDOK is 1, IDCANCEL 2, up to IDCONTINUE at 11) and
// the controls' ids (from 100): the dialog manager sends Enter and Escape as
// IDOK and IDCANCEL, and they must run no command.
constexpr UINT_PTR kAboutCommand = 40001;

HMENU MakeMenu()
{
    const form::MenuDesign& design = *form::kMainForm.menu;
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kAboutCommand, AsWide(FromUtf8(design.itemCaption)));
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), AsWide(FromUtf8(design.caption)));
    return bar;
}

} // namespace

WinMainWindow::WinMainWindow(platform::MainWindowEvents& events)
    : WinForm(form::kMainForm, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, MakeMenu()),
      m_events(events), m_listBox1(Control("ListBox1"), Tips())
{
    m_normalSize = FrameSize();
    m_buttons.reserve(6);
    for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6"})
        m_buttons.emplace_back(Control(name), Tips());
    BindKeys(std::span(keys::kMainWindowKeys), m_events, Control("ListBox1"));
    // Down, Delete and the list's other keys work from the start.
    FocusAtStart(Control("ListBox1"));
    // Files and folders dropped from Explorer arrive as WM_DROPFILES.
    DragAcceptFiles(Window(), TRUE);
}

SIZE WinMainWindow::FrameSize() const
{
    RECT frame{};
    GetWindowRect(Window(), &frame);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void WinMainWindow::PostMinimize()
{
    PostMessageW(Window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void WinMainWindow::OnCommand(WORD id)
{
    if (id == kAboutCommand) {
        m_events.OnAbout();
        return;
    }
    for (const form::ControlDesign& control : Design().controls) {
        if (control.kind == form::ControlKind::Button && GetDlgCtrlID(Control(control.name)) == id) {
            (m_events.*form::ButtonHandler(control.name))();
            return;
        }
    }
}

bool WinMainWindow::MayResize(WINDOWPOS& position)
{
    // Only a change of the normal size is asked about. Minimising is not, and
    // neither is a restore from the minimised state: it brings back the
    // normal size, or the maximised one of a window maximised before. A
    // maximise is asked about however it comes (the system menu, the caption,
    // ShowWindow, Aero Snap): the window is marked maximised already when its
    // new size is announced here.
    if ((position.flags & SWP_NOSIZE) || IsIconic(Window()) || m_wasIconic || position.x <= -32000 ||
        (!IsZoomed(Window()) && position.cx == m_normalSize.cx && position.cy == m_normalSize.cy))
        return true;
    int newWidth = position.cx;
    int newHeight = position.cy;
    bool allowed = true;
    m_events.FormCanResize(newWidth, newHeight, allowed);
    if (!allowed)
        return false;
    position.cx = newWidth;
    position.cy = newHeight;
    return true;
}

void WinMainWindow::OnRestored()
{
    // Windows paints a restored window once. The progress window's rule counts
    // two paints of the main window after a minimise (the first only clears
    // its skip), as a toolkit that paints a restored window twice gives them;
    // here the restore itself stands for both.
    m_events.FormPaint();
    m_events.FormPaint();
}

LRESULT WinMainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0)
            OnCommand(LOWORD(wParam));
        return 0;
    case WM_CLOSE: {
        bool canClose = true;
        m_events.FormCloseQuery(canClose);
        if (canClose)
            DestroyWindow(Window());
        return 0;
    }
    case WM_DROPFILES:
        m_events.OnDropFiles(TakeDroppedFiles(reinterpret_cast<HDROP>(wParam)));
        return 0;
    case WM_QUERYENDSESSION: {
        // A log-off or shutdown closes the window as any other close does,
        // and is refused when a close would be.
        bool canClose = true;
        m_events.FormCloseQuery(canClose);
        return canClose ? TRUE : FALSE;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        auto& position = *reinterpret_cast<WINDOWPOS*>(lParam);
        if (!MayResize(position)) {
            position.flags |= SWP_NOSIZE;
            // A refused maximise keeps the place too, and the window is then
            // given back its normal state, at the size it has.
            if (IsZoomed(Window())) {
                position.flags |= SWP_NOMOVE;
                PostMessageW(Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
            }
        }
        break;
    }
    case WM_WINDOWPOSCHANGED: {
        // The system's own record of the normal size follows the window into
        // the minimised state (under Wine), so the window keeps its own.
        const bool iconic = IsIconic(Window());
        if (!iconic && !IsZoomed(Window()))
            m_normalSize = FrameSize();
        const bool restored = m_wasIconic && !iconic;
        m_wasIconic = iconic;
        if (restored)
            OnRestored();
        break;
    }
    case WM_SYSCOMMAND:
        // A maximise the logic refuses leaves the window as it is.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            int width = work.right - work.left;
            int height = work.bottom - work.top;
            bool allowed = true;
            m_events.FormCanResize(width, height, allowed);
            if (!allowed)
                return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            m_events.FormActivate();
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(Window(), &paint);
        EndPaint(Window(), &paint);
        // A minimised window shows nothing; its paints do not count.
        if (!IsIconic(Window()))
            m_events.FormPaint();
        return 0;
    }
    default:
        break;
    }
    return WinForm::HandleMessage(message, wParam, lParam);
}

} // namespace tess::win32
