#include "platform/qt/QtProgressWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QWindowStateChangeEvent>

#include "platform/FormDesign.h"
#include "platform/qt/KeyBindings.h"
#include "platform/qt/QtGuard.h"

namespace tess::qt {

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

const platform::form::FormDesign& Form()
{
    return platform::form::kProgressForm;
}

QRect ToQRect(const platform::form::Rect& r)
{
    return {r.left, r.top, r.width, r.height};
}

Qt::Alignment ToAlignment(platform::form::TextAlign align)
{
    switch (align) {
    case platform::form::TextAlign::Centre:
        return Qt::AlignHCenter;
    case platform::form::TextAlign::Right:
        return Qt::AlignRight;
    case platform::form::TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    const platform::form::ControlDesign& design = Form().Control(name);
    auto* label = new QLabel(QString::fromUtf8(design.caption), parent);
    label->setObjectName(QString::fromUtf8(design.name));
    label->setAlignment(ToAlignment(design.align) | Qt::AlignVCenter);
    return label;
}

QProgressBar* MakeBar(QWidget* parent)
{
    const platform::form::ControlDesign& design = Form().Control("ProgressBar1");
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromUtf8(design.name));
    bar->setTextVisible(false);
    bar->setGeometry(ToQRect(design.rect));
    return bar;
}

QPushButton* MakeButton(QWidget* parent)
{
    const platform::form::ControlDesign& design = Form().Control("Button1");
    auto* button = new QPushButton(QString::fromUtf8(design.caption), parent);
    button->setObjectName(QString::fromUtf8(design.name));
    button->setGeometry(ToQRect(design.rect));
    button->setAutoDefault(false);
    return button;
}

} // namespace

QtProgressWindow::QtProgressWindow(platform::ProgressWindowEvents& events, QWidget* mainWindow)
    : QWidget(nullptr, kFlags), m_events(events), m_mainWindow(mainWindow), m_label1(MakeLabel(this, "Label1")),
      m_label3(MakeLabel(this, "Label3")), m_label4(MakeLabel(this, "Label4")), m_progressBar1(MakeBar(this)),
      m_label2(MakeLabel(this, "Label2")), m_button1(MakeButton(this))
{
    setObjectName(QString::fromUtf8(Form().name));
    setWindowTitle(QString::fromUtf8(Form().caption));
    resize(Form().clientSize.width, Form().clientSize.height);

    auto* label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    const QFontMetrics metrics(label1->font());
    const platform::form::ProgressLabelPlaces places = platform::form::FitProgressLabels(
        [&](std::string_view text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
        },
        metrics.height());
    label1->setGeometry(ToQRect(places.label1));
    findChild<QLabel*>(QStringLiteral("Label2"))->setGeometry(ToQRect(places.label2));
    findChild<QLabel*>(QStringLiteral("Label3"))->setGeometry(ToQRect(places.label3));
    findChild<QLabel*>(QStringLiteral("Label4"))->setGeometry(ToQRect(places.label4));

    auto* button = findChild<QPushButton*>(QStringLiteral("Button1"));
    connect(button, &QPushButton::clicked, this, [this] { Guarded([this] { m_events.OnCancel(); }); });
    setTabOrder(findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), button);
    BindProgressWindowKeys(this, m_events);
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
    CentreOverMainWindow();
    show();
    raise();
}

void QtProgressWindow::Hide()
{
    hide();
}

bool QtProgressWindow::IsMinimized() const
{
    return isMinimized();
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
    if (Guarded([&] { m_events.FormCloseQuery(canClose); }) && canClose)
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
    Guarded([this] { m_events.FormResize(); });
}

} // namespace tess::qt
