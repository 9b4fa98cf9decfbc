#include "DisplayTiming.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace tess::bench {

bool TimingApplication::notify(QObject* receiver, QEvent* event)
{
    const bool paint = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
    const bool window =
        receiver->isWindowType() || (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow());
    // Only the outermost paint event counts; those it sends on are inside it.
    if (!counting || !paint || !window || m_inPaint)
        return QApplication::notify(receiver, event);
    m_inPaint = true;
    const auto start = Clock::now();
    const bool result = QApplication::notify(receiver, event);
    paintSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    m_inPaint = false;
    return result;
}

bool OnRealDisplay()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

void SyncDisplay()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class BoxCloser::Filter : public QObject {
public:
    Filter(std::function<void(Clock::time_point)> onShown, bool answerNo)
        : m_onShown(std::move(onShown)), m_answerNo(answerNo)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_box)
            return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box)
            return false;
        m_box = box;
        // Runs once this paint has been flushed to the display.
        QTimer::singleShot(0, this, [this] {
            SyncDisplay();
            m_onShown(Clock::now());
            QAbstractButton* answer = nullptr;
            if (m_box)
                answer = m_answerNo ? m_box->button(QMessageBox::No)
                                    : (m_box->buttons().isEmpty() ? nullptr : m_box->buttons().first());
            if (answer)
                answer->click();
            m_box = nullptr;
        });
        return false;
    }

private:
    std::function<void(Clock::time_point)> m_onShown;
    bool m_answerNo;
    QPointer<QMessageBox> m_box;
};

BoxCloser::BoxCloser(std::function<void(Clock::time_point)> onShown, bool answerNo)
    : m_filter(new Filter(std::move(onShown), answerNo))
{
    qApp->installEventFilter(m_filter);
}

BoxCloser::~BoxCloser()
{
    qApp->removeEventFilter(m_filter);
    delete m_filter;
}

} // namespace tess::bench
