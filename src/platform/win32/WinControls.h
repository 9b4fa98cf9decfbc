// The controls the logic talks to, each a thin handle on a child window that
// its form owns. Hints are tooltips of the form's one tooltip window.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/win32/WinAccessible.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

// The tooltip window of one form: a tip per control, shown while the control
// has a hint and ShowHint is on.
class Tooltips {
public:
    explicit Tooltips(HWND form);
    ~Tooltips();
    Tooltips(const Tooltips&) = delete;
    Tooltips& operator=(const Tooltips&) = delete;

    // An empty text removes the control's tip.
    void SetTip(HWND control, const WideString& text);

private:
    HWND m_form;
    HWND m_window;
};

template <class Interface> class WinControl : public Interface {
public:
    WinControl(HWND window, Tooltips& tips) : m_window(window), m_tips(tips) {}

    void SetHint(const WideString& hint) override
    {
        m_hint = hint;
        ApplyHint();
    }
    WideString Hint() const override { return m_hint; }
    void SetShowHint(bool show) override
    {
        m_showHint = show;
        ApplyHint();
    }
    bool ShowHint() const override { return m_showHint; }
    void Repaint() override { RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

    HWND Window() const { return m_window; }

protected:
    HWND m_window;

private:
    // The hint describes the control to a screen reader, shown or not.
    void ApplyHint()
    {
        m_tips.SetTip(m_window, m_showHint ? m_hint : WideString());
        SetAccessibleDescription(m_window, m_hint);
    }

    Tooltips& m_tips;
    WideString m_hint;
    bool m_showHint = false;
};

class WinButton : public WinControl<platform::Button> {
public:
    using WinControl::WinControl;
};

class WinLabel : public WinControl<platform::Label> {
public:
    using WinControl::WinControl;
    void SetCaption(const WideString& caption) override;
    WideString Caption() const override;
};

class WinProgressBar : public WinControl<platform::ProgressBar> {
public:
    WinProgressBar(HWND window, Tooltips& tips);
    void SetMin(int value) override;
    void SetMax(int value) override;
    void SetPosition(int value) override;
    int Min() const override { return m_min; }
    int Max() const override { return m_max; }
    int Position() const override { return m_position; }

private:
    void Show();

    int m_min = 0;
    int m_max = 100;
    // The bar takes no position outside its range; the logic may set more
    // than Max and expects a full bar.
    int m_position = 0;
};

// A list box drawn by its form (LBS_OWNERDRAWFIXED with LBS_HASSTRINGS):
// an entry too long for it is shortened in the middle, so that the file
// name stays in view, and the entry under the mouse shows its whole text as
// a tooltip. The entries' text stays whole.
class WinListBox : public WinControl<platform::ListBox> {
public:
    WinListBox(HWND window, Tooltips& tips);
    ~WinListBox() override;
    WinListBox(const WinListBox&) = delete;
    WinListBox& operator=(const WinListBox&) = delete;
    int Count() const override;
    WideString Item(int index) const override;
    void ReplaceItems(const std::vector<WideString>& items) override;
    int SelectedIndex() const override;
    void Select(int index) override;

    // The tooltip window of the entries.
    HWND EntryTips() const { return m_entryTips; }

private:
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    // The entry under the point of the list's client area; -1 for none.
    int EntryAt(POINT point) const;

    HWND m_entryTips = nullptr;
    int m_tipEntry = -1;
    std::wstring m_tipText; // what the tooltip shows while it is up
};

// The height of an entry of the owner-drawn list `list`: a line of its font.
int ListEntryHeight(HWND list);
// Draws an entry of an owner-drawn list: its text in one line, shortened in
// the middle where it is too long, selected or not, with the focus frame.
void DrawListEntry(const DRAWITEMSTRUCT& item);

// The text of a window, however long.
WideString WindowText(HWND window);

} // namespace tess::win32
