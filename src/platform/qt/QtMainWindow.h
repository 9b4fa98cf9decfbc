// The main window: the file list, six buttons and the Info menu, built from the
// form design, with the list growing and the buttons keeping to the right edge
// when the window is resized.
#pragma once

#include <memory>
#include <vector>

#include <QMainWindow>

#include "forms/FormDesign.h"
#include "forms/FormEvents.h"
#include "platform/Platform.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtForm.h"

namespace tess::qt {

class AnchoredArea;

class QtMainWindow : public QMainWindow, public platform::MainWindowView {
    Q_OBJECT
public:
    explicit QtMainWindow(platform::MainWindowEvents& events);
    ~QtMainWindow() override;

    platform::ListBox& ListBox1() override { return m_listBox1; }
    platform::Button& Button1() override { return m_buttons[0]; }
    platform::Button& Button2() override { return m_buttons[1]; }
    platform::Button& Button3() override { return m_buttons[2]; }
    platform::Button& Button4() override { return m_buttons[3]; }
    platform::Button& Button5() override { return m_buttons[4]; }
    platform::Button& Button6() override { return m_buttons[5]; }
    void PostMinimize() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Out of the minimised state: counts as the paints of a restored window.
    void OnRestored();
    void WireButton(QPushButton* button, form::MainWindowHandler handler);
    // Asks the logic whether the window may take `size`.
    bool MayResizeTo(QSize& size);
    void RestoreNormalLater();

    platform::MainWindowEvents& m_events;
    AnchoredArea* m_client;
    QtForm m_form;
    QListWidget* m_list;
    QtListBox m_listBox1;
    std::vector<QtButton> m_buttons;
    // The last size the logic allowed; the window returns to it when a new
    // size is refused, without asking again.
    QSize m_acceptedSize;
    // A minimise is posted and not yet handled: paints until then are not
    // paints of the shown window.
    bool m_minimizePosted = false;
};

} // namespace tess::qt
