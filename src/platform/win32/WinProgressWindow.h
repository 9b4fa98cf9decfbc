// The progress window: a top-level window of its own that stays on top, with
// no maximise box, centred over the main window when first shown.
#pragma once

#include "platform/Platform.h"
#include "platform/win32/WinControls.h"
#include "platform/win32/WinForm.h"

namespace tess::win32 {

// The reason Windows shows for a shutdown that the main window refuses.
inline constexpr const wchar_t* kShutdownBlockReason =
    L"Tessaline is joining or checking files. A shutdown now would stop it.";

// The reason given to Windows for as long as a join or a check has its
// progress window; the refusal itself is the main window's answer to
// WM_QUERYENDSESSION.
class ShutdownBlock {
public:
    explicit ShutdownBlock(HWND window);
    ~ShutdownBlock();
    ShutdownBlock(const ShutdownBlock&) = delete;
    ShutdownBlock& operator=(const ShutdownBlock&) = delete;

private:
    HWND m_window;
    bool m_created = false;
};

class WinProgressWindow : public WinForm, public platform::ProgressWindowView {
public:
    WinProgressWindow(platform::ProgressWindowEvents& events, HWND mainWindow);

    platform::ProgressBar& ProgressBar1() override { return m_progressBar1; }
    platform::Label& Label1() override { return m_label1; }
    platform::Label& Label2() override { return m_label2; }
    platform::Label& Label3() override { return m_label3; }
    platform::Label& Label4() override { return m_label4; }
    platform::Button& Button1() override { return m_button1; }
    void Show() override;
    void Hide() override;
    bool IsMinimized() const override;
    bool ReportsMinimize() const override { return true; }
    void BringToTop() override;
    void PostRestore() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    form::Rect DesignedPlace(const form::ControlDesign& control) const override;

private:
    void CentreOverMainWindow();

    platform::ProgressWindowEvents& m_events;
    HWND m_mainWindow;
    bool m_placed = false;
    bool m_wasMinimized = false;
    form::ProgressLabelPlaces m_labelPlaces;
    WinLabel m_label1;
    WinLabel m_label2;
    WinLabel m_label3;
    WinLabel m_label4;
    WinProgressBar m_progressBar1;
    WinButton m_button1;
    ShutdownBlock m_shutdownBlock;
};

} // namespace tess::win32
