#include "platform/win32/WinControls.h"

#include <algorithm>

#include <commctrl.h>

#include "platform/win32/WinText.h"

namespace tess::win32 {

Tooltips::Tooltips(HWND form)
    : m_form(form), m_window(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                                             GetModuleHandleW(nullptr), nullptr))
{
    // Long hints wrap instead of running off the screen.
    SendMessageW(m_window, TTM_SETMAXTIPWIDTH, 0, 400);
}

Tooltips::~Tooltips()
{
    if (IsWindow(m_window))
        DestroyWindow(m_window);
}

void Tooltips::SetTip(HWND control, const WideString& text)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_form;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    SendMessageW(m_window, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty())
        return;
    std::wstring copy = ToWide(text);
    tool.lpszText = copy.data();
    SendMessageW(m_window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

WideString WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(std::size_t(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    return FromWide(text.c_str(), std::size_t(std::max(0, copied)));
}

void WinLabel::SetCaption(const WideString& caption)
{
    SetWindowTextW(m_window, AsWide(caption));
}

WideString WinLabel::Caption() const
{
    return WindowText(m_window);
}

WinProgressBar::WinProgressBar(HWND window, Tooltips& tips) : WinControl(window, tips)
{
    Show();
}

void WinProgressBar::SetMin(int value)
{
    m_min = value;
    Show();
}

void WinProgressBar::SetMax(int value)
{
    m_max = value;
    Show();
}

void WinProgressBar::SetPosition(int value)
{
    m_position = value;
    Show();
}

void WinProgressBar::Show()
{
    SendMessageW(m_window, PBM_SETRANGE32, WPARAM(m_min), LPARAM(std::max(m_min, m_max)));
    SendMessageW(m_window, PBM_SETPOS, WPARAM(std::clamp(m_position, m_min, std::max(m_min, m_max))), 0);
}

int WinListBox::Count() const
{
    return int(SendMessageW(m_window, LB_GETCOUNT, 0, 0));
}

WideString WinListBox::Item(int index) const
{
    const LRESULT length = SendMessageW(m_window, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length == LB_ERR)
        return {};
    std::wstring text(std::size_t(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(m_window, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    return copied == LB_ERR ? WideString() : FromWide(text.c_str(), std::size_t(copied));
}

void WinListBox::ReplaceItems(const std::vector<WideString>& items)
{
    SendMessageW(m_window, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_window, LB_RESETCONTENT, 0, 0);
    // The list scrolls sideways as far as its longest entry reaches.
    const HDC dc = GetDC(m_window);
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    for (const WideString& item : items) {
        SendMessageW(m_window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(item)));
        SIZE size{};
        if (GetTextExtentPoint32W(dc, AsWide(item), int(item.size()), &size))
            widest = std::max(widest, size.cx);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(m_window, dc);
    SendMessageW(m_window, LB_SETHORIZONTALEXTENT, WPARAM(widest + 8), 0);
    SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
}

int WinListBox::SelectedIndex() const
{
    const LRESULT index = SendMessageW(m_window, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : int(index);
}

void WinListBox::Select(int index)
{
    SendMessageW(m_window, LB_SETCURSEL, WPARAM(index), 0);
}

} // namespace tess::win32
