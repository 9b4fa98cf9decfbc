#include "platform/qt/QtMainWindow.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QResizeEvent>

#include "platform/kit/Guard.h"
#include "platform/qt/AnchoredArea.h"
#include "platform/qt/FileDrop.h"
#include "platform/qt/KeyBindings.h"

namespace tess::qt {

QtMainWindow::QtMainWindow(platform::MainWindowEvents& events)
    : m_events(events), m_client(new AnchoredArea(form::kMainForm.clientSize, this)),
      m_form(form::kMainForm, m_client,
             [this](QWidget* widget, const form::ControlDesign& design) { m_client->Place(widget, design); }),
      m_list(m_form.ListBox("ListBox1")), m_listBox1(m_list)
{
    const form::FormDesign& form = m_form.Design();
    setObjectName(QString::fromUtf8(form.name));
    setWindowTitle(QString::fromUtf8(form.caption));
    setCentralWidget(m_client);

    m_buttons.reserve(6);
    for (const form::ControlDesign& control : form.controls) {
        if (control.kind == form::ControlKind::Button)
            WireButton(m_form.Button(control.name), form::ButtonHandler(control.name));
    }

    QMenu* info = menuBar()->addMenu(QString::fromUtf8(form.menu->caption));
    info->setObjectName(QString::fromUtf8(form.menu->name));
    QAction* about = info->addAction(QString::fromUtf8(form.menu->itemCaption));
    about->setObjectName(QString::fromUtf8(form.menu->itemName));
    connect(about, &QAction::triggered, this, [this] { platform::Guarded([this] { m_events.OnAbout(); }); });

    new FileDropTarget(this, m_events);
    BindMainWindowKeys(this, m_list, m_events);
    // Down, Delete and the list's other keys work from the start.
    m_list->setFocus();

    resize(form.clientSize.width, form.clientSize.height + menuBar()->sizeHint().height());
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::WireButton(QPushButton* button, form::MainWindowHandler handler)
{
    connect(button, &QPushButton::clicked, this,
            [this, handler] { platform::Guarded([this, handler] { (m_events.*handler)(); }); });
    m_buttons.emplace_back(button);
}

// Windows handles a posted minimise before it paints the window again. Qt
// may deliver a paint first (a window manager hands the focus that the hidden
// progress window gave up to this one, which repaints), and that paint would
// take the skip that belongs to the first paint after the restore.
void QtMainWindow::PostMinimize()
{
    m_minimizePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_minimizePosted = false;
            showMinimized();
        },
        Qt::QueuedConnection);
}

void QtMainWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // A handler that fails keeps the window open.
    if (platform::Guarded([&] { m_events.FormCloseQuery(canClose); }) && canClose)
        event->accept();
    else
        event->ignore();
}

bool QtMainWindow::MayResizeTo(QSize& size)
{
    int width = size.width();
    int height = size.height();
    bool allowed = true;
    // A handler that fails refuses the size.
    if (!platform::Guarded([&] { m_events.FormCanResize(width, height, allowed); }))
        return false;
    size = QSize(width, height);
    return allowed;
}

void QtMainWindow::RestoreNormalLater()
{
    QMetaObject::invokeMethod(this, "showNormal", Qt::QueuedConnection);
}

void QtMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    QSize size = event->size();
    if (isMinimized() || size == m_acceptedSize)
        return;
    const QSize offered = size;
    if (MayResizeTo(size)) {
        m_acceptedSize = size;
        if (size != offered)
            resize(size);
    } else if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        RestoreNormalLater();
    } else if (m_acceptedSize.isValid()) {
        resize(m_acceptedSize);
    }
}

void QtMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        platform::Guarded([this] { m_events.FormActivate(); });
    } else if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized() && !isHidden() && !m_minimizePosted)
            OnRestored();
        const auto large = Qt::WindowMaximized | Qt::WindowFullScreen;
        if ((windowState() & large) && !(change->oldState() & large)) {
            QSize size = this->size();
            if (!MayResizeTo(size))
                RestoreNormalLater();
        }
    }
}

// A compositor may show a restored window from what it kept of it, and Qt
// then repaints nothing until something changes (under GNOME's compositor,
// until the pointer crosses a button). The restore itself stands for the two
// paints of the main window that bring the progress window back, as on
// Windows; paints that follow find it shown.
void QtMainWindow::OnRestored()
{
    platform::Guarded([this] {
        m_events.FormPaint();
        m_events.FormPaint();
    });
}

void QtMainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // A minimised window shows nothing. Qt records the minimise at once, but
    // the window manager takes the window off the screen only later, and
    // repaints in between, or before the posted minimise is handled, must
    // not count as paints of the shown window.
    if (!isMinimized() && !m_minimizePosted)
        platform::Guarded([this] { m_events.FormPaint(); });
}

} // namespace tess::qt
