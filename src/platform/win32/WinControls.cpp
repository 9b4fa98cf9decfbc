#include "platform/win32/WinControls.h"

#include <algorithm>

#include <commctrl.h>
#include <windowsx.h>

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

namespace {

constexpr UINT_PTR kListSubclass = 1;

} // namespace

WinListBox::WinListBox(HWND window, Tooltips& tips)
    : WinControl(window, tips),
      m_entryTips(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                  GetModuleHandleW(nullptr), nullptr))
{
    // One tool, the whole list, whose text is asked for when it shows: the
    // entry under the mouse.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(m_window);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(m_entryTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetWindowSubclass(m_window, ListProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
}

WinListBox::~WinListBox()
{
    if (IsWindow(m_window))
        RemoveWindowSubclass(m_window, ListProc, kListSubclass);
    if (IsWindow(m_entryTips))
        DestroyWindow(m_entryTips);
}

int WinListBox::EntryAt(POINT point) const
{
    const LRESULT hit = SendMessageW(m_window, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // The high word says the point lies outside every entry.
    if (HIWORD(hit) != 0 || int(LOWORD(hit)) >= Count())
        return -1;
    return int(LOWORD(hit));
}

LRESULT CALLBACK WinListBox::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    auto& list = *reinterpret_cast<WinListBox*>(self);
    switch (message) {
    case WM_MOUSEMOVE: {
        // Another entry under the mouse: the tip showing goes, and the next
        // one asks for that entry's text.
        const int entry = list.EntryAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (entry != list.m_tipEntry) {
            list.m_tipEntry = entry;
            SendMessageW(list.m_entryTips, TTM_POP, 0, 0);
        }
        break;
    }
    case WM_NOTIFY: {
        auto& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (info.hdr.hwndFrom != list.m_entryTips || info.hdr.code != TTN_GETDISPINFOW)
            break;
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        const int entry = list.EntryAt(cursor);
        list.m_tipEntry = entry;
        list.m_tipText = entry < 0 ? std::wstring() : ToWide(list.Item(entry));
        info.lpszText = list.m_tipText.data();
        return 0;
    }
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

int ListEntryHeight(HWND list)
{
    const HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return int(metrics.tmHeight + metrics.tmExternalLeading) + 2;
}

void DrawListEntry(const DRAWITEMSTRUCT& item)
{
    RECT area = item.rcItem;
    // An empty list with the focus draws only the focus frame.
    if (item.itemID == UINT(-1)) {
        if (item.itemState & ODS_FOCUS)
            DrawFocusRect(item.hDC, &area);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const LRESULT length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    if (length != LB_ERR && length > 0) {
        std::wstring text(std::size_t(length) + 1, L'\0');
        const LRESULT copied =
            SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied == LB_ERR ? 0 : std::size_t(copied));
        const COLORREF oldColour =
            SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
        RECT textArea = area;
        textArea.left += 2;
        textArea.right -= 2;
        // The path ellipsis keeps the part after the last backslash and
        // shortens what comes before it; a name with no folder is cut at its end.
        DrawTextW(item.hDC, text.c_str(), int(text.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS);
        SetBkMode(item.hDC, oldMode);
        SetTextColor(item.hDC, oldColour);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &area);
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
    for (const WideString& item : items)
        SendMessageW(m_window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(item)));
    SendMessageW(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
    m_tipEntry = -1;
    SendMessageW(m_entryTips, TTM_POP, 0, 0);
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
