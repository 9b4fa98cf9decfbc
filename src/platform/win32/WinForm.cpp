#include "platform/win32/WinForm.h"

#include <commctrl.h>

#include "platform/kit/Guard.h"
#include "platform/win32/WinAccessible.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TessalineForm";
constexpr int kFirstControlId = 100;

void RegisterFormClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    registered = true;
}

// The DPI of the monitor the window is on, where the system tells it per
// window; else the system's.
int DpiOf(HWND window)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return int(dpi);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

struct ChildStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

ChildStyle StyleOf(const form::ControlDesign& control)
{
    using form::ControlKind;
    using form::TextAlign;
    const DWORD tabStop = control.tabStop ? WS_TABSTOP : 0;
    switch (control.kind) {
    case ControlKind::ListBox:
        // Drawn by the form, so that a long name is shortened in its middle;
        // the entries keep their whole text.
        return {L"LISTBOX",
                tabStop | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                WS_EX_CLIENTEDGE};
    case ControlKind::Button:
        return {L"BUTTON", tabStop | BS_PUSHBUTTON, 0};
    case ControlKind::ProgressBar:
        return {PROGRESS_CLASSW, tabStop, 0};
    case ControlKind::Label:
        break;
    }
    const DWORD align = control.align == TextAlign::Centre  ? SS_CENTER
                        : control.align == TextAlign::Right ? SS_RIGHT
                                                            : SS_LEFT;
    // File names may hold "&": no mnemonics in labels.
    return {L"STATIC", tabStop | align | SS_NOPREFIX | SS_CENTERIMAGE, 0};
}

} // namespace

WinForm::WinForm(const form::FormDesign& design, DWORD style, DWORD exStyle, HMENU menu) : m_design(design)
{
    RegisterFormClass();
    const WideString caption = FromUtf8(design.caption);
    m_window = CreateWindowExW(exStyle, kClassName, AsWide(caption), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, menu, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinForm::WindowProc));
    m_dpi = DpiOf(m_window);
    m_tips = new Tooltips(m_window);

    RECT frame{0, 0, Scale(design.clientSize.width), Scale(design.clientSize.height)};
    AdjustWindowRectEx(&frame, style, menu != nullptr, exStyle);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CreateControls();
    UpdateFont();
    Layout();
}

WinForm::~WinForm()
{
    delete m_tips;
    if (IsWindow(m_window)) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_font)
        DeleteObject(m_font);
}

void WinForm::CreateControls()
{
    int id = kFirstControlId;
    for (const form::ControlDesign& control : m_design.controls) {
        const ChildStyle child = StyleOf(control);
        const WideString caption = FromUtf8(control.caption);
        // Created in tab order: Tab follows the order of creation.
        HWND window = CreateWindowExW(
            child.exStyle, child.className, AsWide(caption), WS_CHILD | WS_VISIBLE | child.style, 0, 0, 0, 0, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), GetModuleHandleW(nullptr), nullptr);
        m_controls.push_back(window);
        // A label is read by its text, which is its value: what it shows is
        // its description.
        const WideString accessible = FromUtf8(form::AccessibleName(control));
        if (!accessible.empty() && control.kind == form::ControlKind::Label)
            SetAccessibleDescription(window, accessible);
        else if (!accessible.empty())
            SetAccessibleName(window, accessible);
    }
}

void WinForm::UpdateFont()
{
    // The desktop's message font, at this window's DPI.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    const HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (systemDpi > 0)
        font.lfHeight = MulDiv(font.lfHeight, m_dpi, systemDpi);
    const HFONT old = m_font;
    m_font = CreateFontIndirectW(&font);
    for (HWND control : m_controls)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    if (old)
        DeleteObject(old);
    // An owner-drawn list's entries are as high as a line of its font.
    for (HWND control : m_controls) {
        if (GetWindowLongPtrW(control, GWL_STYLE) & LBS_OWNERDRAWFIXED)
            SendMessageW(control, LB_SETITEMHEIGHT, 0, MAKELPARAM(ListEntryHeight(control), 0));
    }
}

HWND WinForm::Control(std::string_view name) const
{
    const auto& controls = m_design.controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (name == controls[i].name)
            return m_controls[i];
    }
    return nullptr;
}

int WinForm::Scale(int designed) const
{
    return MulDiv(designed, m_dpi, 96);
}

int WinForm::TextWidth(std::wstring_view text) const
{
    const HDC dc = GetDC(m_window);
    const HGDIOBJ old = SelectObject(dc, m_font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return MulDiv(size.cx, 96, m_dpi);
}

int WinForm::LineHeight() const
{
    const HDC dc = GetDC(m_window);
    const HGDIOBJ old = SelectObject(dc, m_font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return MulDiv(metrics.tmHeight, 96, m_dpi);
}

form::Rect WinForm::DesignedPlace(const form::ControlDesign& control) const
{
    return control.rect;
}

void WinForm::Layout()
{
    RECT client{};
    GetClientRect(m_window, &client);
    const form::Size size{MulDiv(client.right, 96, m_dpi), MulDiv(client.bottom, 96, m_dpi)};
    const auto& controls = m_design.controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const form::Rect r = form::Anchored(DesignedPlace(controls[i]), controls[i].anchors, m_design.clientSize, size);
        MoveWindow(m_controls[i], Scale(r.left), Scale(r.top), Scale(r.width), Scale(r.height), TRUE);
    }
}

LRESULT WinForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            Layout();
        break;
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window is
        // active again (after a dialog or a box), so that its keys work on.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            m_lastFocus = focus && IsChild(m_window, focus) ? focus : nullptr;
        } else if (m_lastFocus && IsWindow(m_lastFocus) && !IsIconic(m_window)) {
            SetFocus(m_lastFocus);
            return 0;
        }
        break;
    case WM_MEASUREITEM: {
        // Asked once as the list is made, before it has the form's font;
        // UpdateFont sets the height again.
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item.CtlType != ODT_LISTBOX)
            break;
        item.itemHeight = UINT(ListEntryHeight(GetDlgItem(m_window, int(item.CtlID))));
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType != ODT_LISTBOX)
            break;
        DrawListEntry(item);
        return TRUE;
    }
    case WM_DPICHANGED: {
        m_dpi = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateFont();
        Layout();
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

WinForm* WinForm::FormOf(HWND window)
{
    wchar_t className[32] = {};
    if (!window || !GetClassNameW(window, className, 32) || lstrcmpW(className, kClassName) != 0)
        return nullptr;
    return reinterpret_cast<WinForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool WinForm::TranslateKeys(MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    const WinForm* form = FormOf(root);
    if (!form)
        return false;
    const HACCEL table = form->m_keys.Table(form->m_keyList && message.hwnd == form->m_keyList);
    return table && TranslateAcceleratorW(root, table, &message);
}

LRESULT CALLBACK WinForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = reinterpret_cast<WinForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // A key of the key table arrives as a command from an accelerator.
    if (message == WM_COMMAND && HIWORD(wParam) == 1) {
        if (const auto index = form->m_keys.IndexOf(LOWORD(wParam))) {
            platform::Guarded([&] { form->m_onKey(*index); });
            return 0;
        }
    }
    // No exception leaves a window procedure: it is reported, and the message
    // counts as handled.
    LRESULT result = 0;
    platform::Guarded([&] { result = form->HandleMessage(message, wParam, lParam); });
    return result;
}

} // namespace tess::win32
