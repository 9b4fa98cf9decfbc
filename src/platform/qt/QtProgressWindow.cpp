#include "platform/qt/QtProgressWindow.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/kit/Guard.h"
#include "platform/qt/KeyBindings.h"

namespace tess::qt {

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

// A Wayland client cannot place a window, keep it above or learn that it was
// minimised. There the window is a transient child of the main window,
// placed, stacked, minimised and restored with it by the compositor, and it
// has no minimise of its own, which it could never come back from.
bool NativeWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A screen reader reads the window as a dialog named by its caption, as it
// reads a message box or a file dialog; to Qt a plain top-level widget is a
// "client" area.
QAccessibleInterface* AccessibleDialog(const QString& /*className*/, QObject* object)
{
    if (auto* window = qobject_cast<QtProgressWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Dialog);
    return nullptr;
}

Qt::WindowFlags Flags()
{
    if (NativeWayland())
        return kFlags & ~(Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
    return kFlags;
}

} // namespace

QtProgressWindow::QtProgressWindow(platform::ProgressWindowEvents& events, QWidget* mainWindow)
    : QWidget(nullptr, Flags()), m_events(events), m_mainWindow(mainWindow),
      m_form(form::kProgressForm, this,
             [](QWidget* widget, const form::ControlDesign& design) { widget->setGeometry(ToQRect(design.rect)); }),
      m_label1(m_form.Label("Label1")), m_label3(m_form.Label("Label3")), m_label4(m_form.Label("Label4")),
      m_progressBar1(m_form.ProgressBar("ProgressBar1")), m_label2(m_form.Label("Label2")),
      m_button1(m_form.Button("Button1"))
{
    // Before the window's first accessibility event, which fixes its role.
    static const bool roleInstalled = [] {
        QAccessible::installFactory(AccessibleDialog);
        return true;
    }();
    (void)roleInstalled;
    const form::FormDesign& form = m_form.Design();
    setObjectName(QString::fromUtf8(form.name));
    setWindowTitle(QString::fromUtf8(form.caption));
    setAccessibleName(windowTitle());
    resize(form.clientSize.width, form.clientSize.height);
    FitLabelsToFont();

    connect(m_form.Button("Button1"), &QPushButton::clicked, this,
            [this] { platform::Guarded([this] { m_events.OnCancel(); }); });
    BindProgressWindowKeys(this, m_events);
}

// The labels show their widest texts whole in the desktop's font.
void QtProgressWindow::FitLabelsToFont()
{
    const QFontMetrics metrics(m_form.Label("Label1")->font());
    const form::ProgressLabelPlaces places = form::FitProgressLabels(
        [&](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
        },
        metrics.height());
    m_form.Label("Label1")->setGeometry(ToQRect(places.label1));
    m_form.Label("Label2")->setGeometry(ToQRect(places.label2));
    m_form.Label("Label3")->setGeometry(ToQRect(places.label3));
    m_form.Label("Label4")->setGeometry(ToQRect(places.label4));
}

QtProgressWindow::~QtProgressWindow() = default;

void QtProgressWindow::CentreOverMainWindow()
{
    if (m_placed || !m_mainWindow)
        return;
    m_placed = true;
    const QRect main = m_mainWindow->frameGeometry();
    move(main.center() - QPoint(width() / 2, height() / 2));
}

void QtProgressWindow::Show()
{
    if (NativeWayland() && m_mainWindow && !windowHandle()) {
        create();
        windowHandle()->setTransientParent(m_mainWindow->window()->windowHandle());
    }
    CentreOverMainWindow();
    if (isHidden())
        m_awaitingScreen = true;
    show();
    raise();
    if (!m_watchingExposure) {
        m_watchingExposure = true;
        windowHandle()->installEventFilter(this);
    }
}

void QtProgressWindow::Hide()
{
    hide();
}

bool QtProgressWindow::IsMinimized() const
{
    return isMinimized();
}

bool QtProgressWindow::ReportsMinimize() const
{
    return !NativeWayland();
}

void QtProgressWindow::BringToTop()
{
    raise();
    activateWindow();
}

void QtProgressWindow::PostRestore()
{
    QMetaObject::invokeMethod(this, "showNormal", Qt::QueuedConnection);
}

void QtProgressWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // Accepted, a window that is not the main window is only hidden; a
    // handler that fails keeps it.
    if (platform::Guarded([&] { m_events.FormCloseQuery(canClose); }) && canClose)
        event->accept();
    else
        event->ignore();
}

void QtProgressWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Nobody resizes a hidden window. On X a window hidden (withdrawn) before
    // the window manager finished minimising it is reported as no longer
    // minimised; it stays minimised, as on Windows, until it is shown and
    // restored.
    if (isHidden()) {
        if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized())
            setWindowState(windowState() | Qt::WindowMinimized);
        return;
    }
    // Nobody minimises a window that has not been on the screen. On X a
    // window that was minimised when it was hidden is shown minimised, and
    // the window manager answers that showing only later, so it may report
    // the window minimised after the restore posted right behind the showing
    // has already taken it out of that state. It then carries out the
    // restore, which is reported in its turn.
    if (isMinimized() && m_awaitingScreen)
        return;
    platform::Guarded([this] { m_events.FormResize(); });
}

bool QtProgressWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed() && !isHidden())
        m_awaitingScreen = false;
    return QWidget::eventFilter(watched, event);
}

} // namespace tess::qt
