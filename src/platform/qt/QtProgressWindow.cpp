#include "platform/qt/QtProgressWindow.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFontMetrics>

#include "platform/qt/QtGuard.h"

namespace tess::qt {

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

// The designed label height; a taller desktop font keeps the label's centre.
constexpr int kLabelHeight = 13;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

int TextWidth(const QWidget* widget, const QString& text)
{
    return QFontMetrics(widget->font()).horizontalAdvance(text) + 2;
}

void PlaceLabel(QLabel* label, int left, int top, int width)
{
    const int height = std::max(kLabelHeight, QFontMetrics(label->font()).height());
    label->setGeometry(left, top - (height - kLabelHeight) / 2, width, height);
}

QProgressBar* MakeBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    bar->setGeometry(16, 64, 369, 33);
    return bar;
}

QPushButton* MakeButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Cancel"), parent);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(128, 112, 145, 33);
    button->setAutoDefault(false);
    return button;
}

} // namespace

QtProgressWindow::QtProgressWindow(platform::ProgressWindowEvents& events, QWidget* mainWindow)
    : QWidget(nullptr, kFlags), m_events(events), m_mainWindow(mainWindow),
      m_label1(MakeLabel(this, "Label1", "Joining...", Qt::AlignHCenter)),
      m_label3(MakeLabel(this, "Label3", "Total progress:", Qt::AlignLeft)),
      m_label4(MakeLabel(this, "Label4", "123456789012345678901234567890123456789", Qt::AlignRight)),
      m_progressBar1(MakeBar(this)), m_label2(MakeLabel(this, "Label2", "123%", Qt::AlignLeft)),
      m_button1(MakeButton(this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Joinng progress"));
    resize(kClientSize);

    auto* label1 = findChild<QLabel*>(QStringLiteral("Label1"));
    auto* label2 = findChild<QLabel*>(QStringLiteral("Label2"));
    auto* label3 = findChild<QLabel*>(QStringLiteral("Label3"));
    auto* label4 = findChild<QLabel*>(QStringLiteral("Label4"));

    // "Joining..." stays centred on the designed centre, 201.
    const int width1 = std::max(42, TextWidth(label1, label1->text()));
    PlaceLabel(label1, 201 - width1 / 2, 16, width1);

    const int width3 = std::max(70, TextWidth(label3, label3->text()));
    PlaceLabel(label3, 16, 40, width3);

    // The time text ends at 385, the right end of the bar, whatever its
    // length; it may use the line up to the fixed label.
    const int left4 = std::min(151, 16 + width3 + 4);
    PlaceLabel(label4, left4, 40, 385 - left4);

    // The percentage right of the bar, with room for "100%" inside the window.
    const int width2 = std::max(26, TextWidth(label2, QStringLiteral("100%")));
    const int left2 = std::max(388, std::min(400, kClientSize.width() - width2));
    PlaceLabel(label2, left2, 72, width2);

    auto* button = findChild<QPushButton*>(QStringLiteral("Button1"));
    connect(button, &QPushButton::clicked, this, [this] { Guarded([this] { m_events.OnCancel(); }); });
    setTabOrder(findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), button);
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
    if (event->type() == QEvent::WindowStateChange)
        Guarded([this] { m_events.FormResize(); });
}

} // namespace tess::qt
