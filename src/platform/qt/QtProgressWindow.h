// The progress window: a top-level window of its own that stays on top, with
// the heading, the time left, the bar, the percentage and Cancel.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Platform.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtForm.h"

namespace tess::qt {

class QtProgressWindow : public QWidget, public platform::ProgressWindowView {
    Q_OBJECT
public:
    // Centred over `mainWindow` when first shown.
    QtProgressWindow(platform::ProgressWindowEvents& events, QWidget* mainWindow);
    ~QtProgressWindow() override;

    platform::ProgressBar& ProgressBar1() override { return m_progressBar1; }
    platform::Label& Label1() override { return m_label1; }
    platform::Label& Label2() override { return m_label2; }
    platform::Label& Label3() override { return m_label3; }
    platform::Label& Label4() override { return m_label4; }
    platform::Button& Button1() override { return m_button1; }
    void Show() override;
    void Hide() override;
    bool IsMinimized() const override;
    bool ReportsMinimize() const override;
    void BringToTop() override;
    void PostRestore() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOverMainWindow();
    void FitLabelsToFont();

    platform::ProgressWindowEvents& m_events;
    QPointer<QWidget> m_mainWindow;
    bool m_placed = false;
    // Shown, and not on the screen since: the window manager has not yet
    // answered the showing.
    bool m_awaitingScreen = false;
    bool m_watchingExposure = false;
    QtForm m_form;
    QtLabel m_label1;
    QtLabel m_label3;
    QtLabel m_label4;
    QtProgressBar m_progressBar1;
    QtLabel m_label2;
    QtButton m_button1;
};

} // namespace tess::qt
