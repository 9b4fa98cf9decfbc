#include "platform/qt/QtMainWindow.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QResizeEvent>

#include "platform/qt/AnchoredArea.h"
#include "platform/qt/QtGuard.h"

namespace tess::qt {

namespace {

QListWidget* MakeList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("ListBox1"));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    return list;
}

} // namespace

QtMainWindow::QtMainWindow(platform::MainWindowEvents& events)
    : m_events(events), m_client(new AnchoredArea(kClientSize, this)), m_list(MakeList(m_client)), m_listBox1(m_list)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tessaline"));
    setCentralWidget(m_client);

    m_client->Place(m_list, {8, 8, 334, 410}, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    m_buttons.reserve(6);
    const int topRight = AnchorTop | AnchorRight;
    QWidget* previous = m_list;
    const struct {
        const char* name;
        const char* caption;
        QRect rect;
        void (platform::MainWindowEvents::*handler)();
    } buttons[] = {
        {"Button1", "Add", {373, 8, 169, 49}, &platform::MainWindowEvents::OnClick},
        {"Button2", "Save As", {373, 72, 169, 57}, &platform::MainWindowEvents::OnSaveAs},
        {"Button3", "Up", {373, 144, 169, 57}, &platform::MainWindowEvents::OnUp},
        {"Button4", "Down", {373, 216, 169, 57}, &platform::MainWindowEvents::OnDown},
        {"Button5", "Delete", {373, 288, 169, 57}, &platform::MainWindowEvents::OnDelete},
        {"Button6", "Clear All", {373, 360, 169, 57}, &platform::MainWindowEvents::OnClearAll},
    };
    for (const auto& b : buttons) {
        QPushButton* button = AddButton(b.name, b.caption, b.rect, b.handler);
        m_client->Place(button, b.rect, topRight);
        setTabOrder(previous, button);
        previous = button;
    }

    QMenu* info = menuBar()->addMenu(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("File1"));
    QAction* about = info->addAction(QStringLiteral("About Tessaline..."));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, [this] { Guarded([this] { m_events.OnAbout(); }); });

    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
}

QtMainWindow::~QtMainWindow() = default;

QPushButton* QtMainWindow::AddButton(const char* name, const char* caption, QRect designRect,
                                     void (platform::MainWindowEvents::*handler)())
{
    auto* button = new QPushButton(QString::fromUtf8(caption), m_client);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(designRect);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (m_events.*handler)(); }); });
    m_buttons.emplace_back(button);
    return button;
}

void QtMainWindow::PostMinimize()
{
    QMetaObject::invokeMethod(this, "showMinimized", Qt::QueuedConnection);
}

void QtMainWindow::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    // A handler that fails keeps the window open.
    if (Guarded([&] { m_events.FormCloseQuery(canClose); }) && canClose)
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
    if (!Guarded([&] { m_events.FormCanResize(width, height, allowed); }))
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
        Guarded([this] { m_events.FormActivate(); });
    } else if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const auto large = Qt::WindowMaximized | Qt::WindowFullScreen;
        if ((windowState() & large) && !(change->oldState() & large)) {
            QSize size = this->size();
            if (!MayResizeTo(size))
                RestoreNormalLater();
        }
    }
}

void QtMainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // A minimised window shows nothing. Qt records the minimise at once, but
    // the window manager takes the window off the screen only later, and
    // repaints in between must not count as paints of the shown window.
    if (!isMinimized())
        Guarded([this] { m_events.FormPaint(); });
}

} // namespace tess::qt
