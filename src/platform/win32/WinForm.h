// A top-level window built from a form design: its child controls in tab
// order, the desktop's message font, tooltips, placement by anchors when the
// window is resized, and scaling from designed pixels to the monitor's DPI.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "forms/FormDesign.h"
#include "forms/KeyTable.h"
#include "platform/win32/WinAccelerators.h"
#include "platform/win32/WinApi.h"
#include "platform/win32/WinControls.h"

namespace tess::win32 {

class WinForm {
public:
    virtual ~WinForm();
    WinForm(const WinForm&) = delete;
    WinForm& operator=(const WinForm&) = delete;

    HWND Window() const { return m_window; }
    // The child control `name` of the design.
    HWND Control(std::string_view name) const;
    // Designed (96 DPI) pixels in the window's pixels.
    int Scale(int designed) const;

    // Turns a key of a form's key table into its command; true when the
    // message was such a key and has been handled. For the message loop.
    static bool TranslateKeys(MSG& message);

protected:
    WinForm(const form::FormDesign& design, DWORD style, DWORD exStyle, HMENU menu);

    // Handles a message; returns DefWindowProc's answer for what it leaves.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Where a control goes on the designed client area; the design's place
    // unless the form fits it to its font.
    virtual form::Rect DesignedPlace(const form::ControlDesign& control) const;
    // Places every control by its anchors on the current client area.
    void Layout();
    // The width of `text` in the controls' font, in designed pixels.
    int TextWidth(std::wstring_view text) const;
    int LineHeight() const;

    // Gives the window the keys of `table`; keys of the list work while
    // `list` has the focus.
    template <class Events, std::size_t N>
    void BindKeys(std::span<const keys::KeyBinding<Events>, N> table, Events& events, HWND list)
    {
        std::vector<AcceleratorKey> keys;
        for (const auto& binding : table)
            keys.push_back({binding.key, binding.ctrl, binding.scope});
        m_keys = WinAccelerators(keys);
        m_keyList = list;
        m_onKey = [table, &events](std::size_t index) { (events.*table[index].handler)(); };
    }

    // The control that gets the focus when the window is first activated.
    void FocusAtStart(HWND control) { m_lastFocus = control; }

    Tooltips& Tips() { return *m_tips; }
    const form::FormDesign& Design() const { return m_design; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The form behind a window of this class; null for any other window.
    static WinForm* FormOf(HWND window);
    void CreateControls();
    void UpdateFont();

    const form::FormDesign& m_design;
    HWND m_window = nullptr;
    int m_dpi = 96;
    HFONT m_font = nullptr;
    std::vector<HWND> m_controls; // in the design's order
    Tooltips* m_tips = nullptr;
    WinAccelerators m_keys;
    HWND m_keyList = nullptr;
    HWND m_lastFocus = nullptr;
    std::function<void(std::size_t)> m_onKey;
};

} // namespace tess::win32
