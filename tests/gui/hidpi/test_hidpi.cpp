// Both windows at scale factor 2, as on a high-resolution screen: drawn at
// twice the pixels, with every caption fitting its control. Pictures of both
// are kept beside the test program, in the build folder (hidpi-main-window.png,
// hidpi-progress.png), wherever it was started from.
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "gui/support/GuiTestMain.h"
#include "gui/support/JoinFiles.h"
#include "gui/support/ModalScript.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

using tess::TForm1;
using tess::qt::QtPlatform;

namespace {

// Every label and button of `window` shows its whole caption.
void ExpectCaptionsFit(QWidget* window)
{
    int checked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QString text;
        QRect room;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
            room = label->contentsRect();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            text = button->text();
            // The frame and the padding of the style come off the button.
            room = button->rect().adjusted(4, 2, -4, -2);
        } else {
            continue;
        }
        if (text.isEmpty() || !control->isVisibleTo(window))
            continue;
        const QFontMetrics metrics(control->font());
        const QString where = control->objectName() + QStringLiteral(": ") + text;
        QVERIFY2(metrics.horizontalAdvance(text) <= room.width(), qPrintable(where));
        QVERIFY2(metrics.height() <= room.height(), qPrintable(where));
        ++checked;
    }
    QVERIFY(checked > 0);
}

void Keep(QWidget* window, const QString& file)
{
    const QPixmap picture = window->grab();
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), window->size() * 2);
    QVERIFY(picture.save(file));
    qInfo("picture at scale 2: %s", qPrintable(file));
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void bothWindowsAtScale2();
};

void HiDpiTest::bothWindowsAtScale2()
{
    const QString pictures = QCoreApplication::applicationDirPath();
    ScratchFolder scratch;
    QByteArray joined;
    const QStringList inputs = scratch.SmallFiles(2000, joined);

    QtPlatform platform;
    TForm1 form(platform);
    auto* window = dynamic_cast<QMainWindow*>(form.View.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->devicePixelRatio(), 2.0);
    SetListEntries(form, inputs);
    ExpectCaptionsFit(window);
    Keep(window, pictures + QStringLiteral("/hidpi-main-window.png"));

    // A real join, caught between two ticks.
    ModalScript script;
    script.Then(ModalScript::Choose(scratch.Path(QStringLiteral("out.bin"))));
    window->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    QVERIFY(RunUntil([&] { return form.Joining && script.Done(); }, 10000));
    QVERIFY(RunUntil([&] { return form.ProgressForm->ProgressBar1.Position() >= 300; }, 20000));
    auto* progress = dynamic_cast<QWidget*>(form.ProgressForm->View.get());
    QCOMPARE(progress->devicePixelRatio(), 2.0);
    ExpectCaptionsFit(progress);
    Keep(progress, pictures + QStringLiteral("/hidpi-progress.png"));

    script.Then(ModalScript::Press(QMessageBox::Yes)).Then(ModalScript::Press(QMessageBox::Ok));
    progress->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QVERIFY2(script.WaitDone(10000), qPrintable(script.Describe()));
    QVERIFY(!form.Joining);
}

// Everything at twice the pixels, as on a high-resolution screen; set
// before the application object reads it.
[[maybe_unused]] const bool kScaleFactorSet = qputenv("QT_SCALE_FACTOR", "2");

TESS_GUI_TEST_MAIN(HiDpiTest)

#include "test_hidpi.moc"
