#include "platform/win32/WinProgressWindow.h"

#include <string_view>

#include "platform/win32/WinAccessible.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

// Looked up when needed: Windows before Vista has neither call.
template <class Function> Function* User32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name))) : nullptr;
}

} // namespace

ShutdownBlock::ShutdownBlock(HWND window) : m_window(window)
{
    // Windows names the program and this reason when it asks the user
    // about a shutdown that the main window refuses.
    const auto create = User32Function<BOOL WINAPI(HWND, LPCWSTR)>("ShutdownBlockReasonCreate");
    m_created = window && create && create(window, kShutdownBlockReason);
}

ShutdownBlock::~ShutdownBlock()
{
    const auto destroy = User32Function<BOOL WINAPI(HWND)>("ShutdownBlockReasonDestroy");
    if (m_created && destroy && IsWindow(m_window))
        destroy(m_window);
}

WinProgressWindow::WinProgressWindow(platform::ProgressWindowEvents& events, HWND mainWindow)
    : WinForm(form::kProgressForm, kStyle, kExStyle, nullptr), m_events(events), m_mainWindow(mainWindow),
      m_label1(Control("Label1"), Tips()), m_label2(Control("Label2"), Tips()), m_label3(Control("Label3"), Tips()),
      m_label4(Control("Label4"), Tips()), m_progressBar1(Control("ProgressBar1"), Tips()),
      m_button1(Control("Button1"), Tips()), m_shutdownBlock(mainWindow)
{
    // A window of its own on the desktop, not a child of the main window.
    SetParent(Window(), GetDesktopWindow());
    SetAccessibleDialogRole(Window());
    m_labelPlaces = form::FitProgressLabels([this](std::string_view text) { return TextWidth(ToWide(FromUtf8(text))); },
                                            LineHeight());
    Layout();
    BindKeys(std::span(keys::kProgressWindowKeys), m_events, nullptr);
    // Enter and Space press Cancel as soon as the window opens.
    FocusAtStart(Control("Button1"));
}

form::Rect WinProgressWindow::DesignedPlace(const form::ControlDesign& control) const
{
    const std::string_view name = control.name;
    if (name == "Label1")
        return m_labelPlaces.label1;
    if (name == "Label2")
        return m_labelPlaces.label2;
    if (name == "Label3")
        return m_labelPlaces.label3;
    if (name == "Label4")
        return m_labelPlaces.label4;
    return control.rect;
}

void WinProgressWindow::CentreOverMainWindow()
{
    if (m_placed || !IsWindow(m_mainWindow))
        return;
    m_placed = true;
    RECT main{};
    RECT own{};
    GetWindowRect(m_mainWindow, &main);
    GetWindowRect(Window(), &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    SetWindowPos(Window(), nullptr, (main.left + main.right - width) / 2, (main.top + main.bottom - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinProgressWindow::Show()
{
    CentreOverMainWindow();
    // A minimised window is shown minimised.
    ShowWindow(Window(), IsIconic(Window()) ? SW_SHOWMINNOACTIVE : SW_SHOW);
    SetWindowPos(Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The window may have been activated before it was shown, with the focus
    // on itself, where Enter and Space do nothing: Cancel takes it.
    const HWND focus = GetFocus();
    if (GetActiveWindow() == Window() && (!focus || !IsChild(Window(), focus)))
        SetFocus(Control("Button1"));
}

void WinProgressWindow::Hide()
{
    ShowWindow(Window(), SW_HIDE);
}

bool WinProgressWindow::IsMinimized() const
{
    return IsIconic(Window());
}

void WinProgressWindow::BringToTop()
{
    BringWindowToTop(Window());
}

void WinProgressWindow::PostRestore()
{
    PostMessageW(Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

LRESULT WinProgressWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == Control("Button1") && HIWORD(wParam) == BN_CLICKED)
            m_events.OnCancel();
        return 0;
    case WM_CLOSE: {
        // Accepted, the window is only hidden: the join owns it.
        bool canClose = true;
        m_events.FormCloseQuery(canClose);
        if (canClose)
            Hide();
        return 0;
    }
    case WM_SIZE: {
        const bool minimized = wParam == SIZE_MINIMIZED;
        const LRESULT result = WinForm::HandleMessage(message, wParam, lParam);
        if (minimized != m_wasMinimized) {
            m_wasMinimized = minimized;
            m_events.FormResize();
        }
        return result;
    }
    default:
        break;
    }
    return WinForm::HandleMessage(message, wParam, lParam);
}

} // namespace tess::win32
