// The main window: the file list, six buttons and the Info menu, built from
// the form design, with the list growing and the buttons keeping to the right
// edge when the window is resized.
#pragma once

#include <vector>

#include "platform/Platform.h"
#include "platform/win32/WinControls.h"
#include "platform/win32/WinForm.h"

namespace tess::win32 {

class WinMainWindow : public WinForm, public platform::MainWindowView {
public:
    explicit WinMainWindow(platform::MainWindowEvents& events);

    platform::ListBox& ListBox1() override { return m_listBox1; }
    platform::Button& Button1() override { return m_buttons[0]; }
    platform::Button& Button2() override { return m_buttons[1]; }
    platform::Button& Button3() override { return m_buttons[2]; }
    platform::Button& Button4() override { return m_buttons[3]; }
    platform::Button& Button5() override { return m_buttons[4]; }
    platform::Button& Button6() override { return m_buttons[5]; }
    void PostMinimize() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCommand(WORD id);
    // False when the logic refuses the size the window is about to take.
    bool MayResize(WINDOWPOS& position);
    SIZE FrameSize() const;
    // Coming back from the minimised state.
    void OnRestored();

    platform::MainWindowEvents& m_events;
    // The size of the window when neither minimised nor maximised.
    SIZE m_normalSize{};
    // Minimised when the change in progress began.
    bool m_wasIconic = false;
    WinListBox m_listBox1;
    std::vector<WinButton> m_buttons;
};

} // namespace tess::win32
