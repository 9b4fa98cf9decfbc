// The progress window of real joins on the real windows: its form and
// controls as the launch leaves them, the bar and texts following the bytes
// written, the break question from Cancel and from a close, and the minimise
// and restore course it runs with the main window.
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "gui/support/EventWaits.h"
#include "gui/support/GuiSession.h"
#include "gui/support/GuiTestMain.h"
#include "gui/support/JoinFiles.h"
#include "gui/support/JoinTexts.h"
#include "gui/support/ModalScript.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtProgressWindow.h"
#include "platform/qt/QtText.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

using tess::TForm1;
using tess::qt::QtPlatform;

namespace {

const QString kTitle = QStringLiteral("Joinng progress");
const QRegularExpression kPercent(QStringLiteral(R"(^(\d+)%$)"));

// Away from the screen's centre, so that a window centred on the screen
// instead of over the main window is caught.
constexpr QPoint kMainWindowAt{200, 120};

// What the join has written so far: the new file it writes into, until that
// takes the output's name; then the output.
qint64 Written(const tess::TForm1& form, const QString& output)
{
    struct stat st {};
    const int fd = form.Join.Output ? static_cast<int>(form.Join.Output->Handle()) : -1;
    if (fd >= 0 && ::fstat(fd, &st) == 0)
        return st.st_size;
    return QFileInfo(output).size();
}

template <class T> T* Child(QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

// The whole program's main window, shown at a known place.
struct Session : GuiSession {
    Session() : GuiSession(ShowAs{.at = kMainWindowAt}) {}

    // Save As into `output`. click() returns before the event loop runs
    // again, so the window is as the launch left it: no tick has run yet.
    // A chunk a step, so that the join lasts while the window is watched:
    // a local disk would otherwise copy the test's files in one step.
    void StartJoin(ModalScript& script, const QString& output)
    {
        script.Then(ModalScript::Choose(output));
        Button("Button2")->click();
        form.Join.StepBudgetSeconds = 0;
    }

    // The pair (Minimized, SkipRestore) of the running join's window; (-1, -1)
    // once the join has ended and the window with it.
    QPair<int, int> Flags() const
    {
        if (!form.ProgressForm)
            return {-1, -1};
        return {form.ProgressForm->Minimized, form.ProgressForm->SkipRestore};
    }

    // The flags and both windows' states, for a failure's message.
    QString Describe(const QWidget* progress) const
    {
        const auto state = [](const QWidget* w) {
            return QStringLiteral("%1, state %2")
                .arg(w->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
                .arg(int(w->windowState()));
        };
        return QStringLiteral("flags (%1, %2); main window %3; progress window %4")
            .arg(Flags().first)
            .arg(Flags().second)
            .arg(state(window))
            .arg(progress ? state(progress) : QStringLiteral("gone"));
    }
};

// Minimises or restores a window as a window manager does: the platform
// reports the new state. QWidget::showMinimized() is no substitute: it shows
// the widget again right after the state change, which a minimise box never
// does.
constexpr const char* kEndedTooSoon = "the join ended, and its window with it, before the test was done with it";

void SetStateAsWindowManager(QWidget* window, Qt::WindowStates state)
{
    window->windowHandle()->setWindowStates(state);
}

// What the percentage label showed at its last paint, with the bar's
// position then: the end of a join may come in the tick that showed its last
// bytes, before the test can look between two ticks.
class LastPaint : public QObject {
public:
    LastPaint(QLabel* label, QProgressBar* progressBar) : m_label(label), m_bar(progressBar)
    {
        label->installEventFilter(this);
    }

    QString text;
    int bar = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            text = m_label->text();
            bar = m_bar->value();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

// Paints `window` once right after `watched` first changes its window state,
// before the events that the change queues: as the main window may paint
// when a window manager hands it the focus that a minimised window gave up.
class PaintAfterStateChange : public QObject {
public:
    PaintAfterStateChange(QWidget* watched, QWidget* window) : m_window(window) { watched->installEventFilter(this); }

    bool Painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window's own handler, so this call is
        // queued ahead of what the handler queues.
        if (event->type() == QEvent::WindowStateChange && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_window->repaint();
                    m_painted = true;
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_queued = false;
    bool m_painted = false;
};

// Every paint of the main window, with the pair (Minimized, SkipRestore) and
// whether the progress window was shown, as the paint found them; for a
// failure's message, also what happened to the progress window in between.
class PaintTrace : public QObject {
public:
    struct Step {
        QPair<int, int> flags;
        bool progressShown;
    };

    PaintTrace(const Session& session, const QPointer<QWidget>& progress) : m_session(session), m_progress(progress)
    {
        session.window->installEventFilter(this);
        if (progress)
            progress->installEventFilter(this);
    }

    const QList<Step>& Steps() const { return m_steps; }

    // Each paint after the restore found the progress window shown, before
    // its own restore was done (1, 0) or after it (0, 0): the restore of the
    // main window brought it back, not a paint.
    QString Fault() const
    {
        for (qsizetype i = 0; i < m_steps.size(); ++i) {
            const Step& step = m_steps[i];
            if (!step.progressShown || (step.flags != qMakePair(1, 0) && step.flags != qMakePair(0, 0)))
                return QStringLiteral("paint %1 of %2 found the wrong state: %3")
                    .arg(i + 1)
                    .arg(m_steps.size())
                    .arg(Describe());
        }
        return {};
    }

    QString Describe() const { return m_log.join(QStringLiteral("; ")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QPair<int, int> flags = m_session.Flags();
        const bool shown = m_progress && m_progress->isVisible();
        const QString state = QStringLiteral("(%1, %2) %3")
                                  .arg(flags.first)
                                  .arg(flags.second)
                                  .arg(shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
        if (watched == m_session.window && event->type() == QEvent::Paint) {
            m_steps << Step{flags, shown};
            m_log << QStringLiteral("paint at ") + state;
        } else if (watched == m_progress && event->type() == QEvent::Show) {
            m_log << QStringLiteral("progress window shown at ") + state;
        } else if (watched == m_progress && event->type() == QEvent::WindowStateChange) {
            m_log << QStringLiteral("progress window state %1 at ").arg(int(m_progress->windowState())) + state;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const Session& m_session;
    const QPointer<QWidget>& m_progress;
    QList<Step> m_steps;
    QStringList m_log;
};

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formAsLaunched();
    void controlPlaces_data();
    void controlPlaces();
    void barAndTextsFollowTheBytesWritten();
    void breakQuestion_data();
    void breakQuestion();
    void minimiseHidesAndTheMainWindowsRestoreRestores();
    void sizeChangesOtherThanMinimise_data();
    void sizeChangesOtherThanMinimise();
    void minimiseBeforeTheWindowReachesTheScreen_data();
    void minimiseBeforeTheWindowReachesTheScreen();
    void joinEndingWhileMinimisedDestroysTheWindow();

private:
    QString Path(const QString& name) const { return m_scratch->Path(name); }
    // Five bytes each: many ticks while writing little.
    QStringList SmallFiles(int count, QByteArray& joined) const;

    std::unique_ptr<ScratchFolder> m_scratch;
};

void ProgressWindowTest::init()
{
    m_scratch = std::make_unique<ScratchFolder>();
}

void ProgressWindowTest::cleanup()
{
    m_scratch.reset();
}

QStringList ProgressWindowTest::SmallFiles(int count, QByteArray& joined) const
{
    return m_scratch->SmallFiles(count, joined);
}

void ProgressWindowTest::formAsLaunched()
{
    QByteArray joined;
    Session s;
    s.SetList(SmallFiles(40, joined));
    const QString output = Path(QStringLiteral("out.bin"));
    ModalScript script;
    s.StartJoin(script, output);
    QVERIFY(s.form.Joining);
    const QPointer<QWidget> progress = ProgressWindow();
    QVERIFY(progress);
    QCOMPARE(progress->windowTitle(), kTitle);
    QVERIFY(progress->isVisible());

    // A top-level window of its own, not modal: the main window stays usable.
    QVERIFY(progress->isWindow());
    QCOMPARE(progress->parentWidget(), nullptr);
    QVERIFY(!progress->isModal());
    QCOMPARE(progress->size(), QSize(434, 153));
    const Qt::WindowFlags flags = progress->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The border stays sizeable.
    QVERIFY(progress->minimumSize() != progress->maximumSize());

    // Centred over the main window; frames may differ by a pixel or two.
    const QPoint offset = progress->frameGeometry().center() - s.window->frameGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));

    // As the launch leaves them, before any tick.
    auto* bar = Child<QProgressBar>(progress, "ProgressBar1");
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 1000);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(Child<QLabel>(progress, "Label2")->text(), QStringLiteral("0%"));
    QCOMPARE(Child<QLabel>(progress, "Label4")->text(), QString());
    QCOMPARE(Child<QLabel>(progress, "Label1")->text(), QStringLiteral("Joining..."));
    QCOMPARE(Child<QLabel>(progress, "Label3")->text(), QStringLiteral("Total progress:"));
    QCOMPARE(Child<QPushButton>(progress, "Button1")->text(), QStringLiteral("Cancel"));

    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY2(kFinished.match(script.Seen().back().text).hasMatch(), qPrintable(script.Describe()));
    QVERIFY(ReadFile(output) == joined);
}

enum class Anchor { Exact, Left, Centre, Right, BeyondBar };

void ProgressWindowTest::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("widest"); // the longest text the control must show whole
    const int left = Qt::AlignLeft;
    QTest::newRow("Label1") << "Label1" << QRect(180, 16, 42, 13) << int(Anchor::Centre) << int(Qt::AlignHCenter)
                            << "Joining...";
    QTest::newRow("Label3") << "Label3" << QRect(16, 40, 70, 13) << int(Anchor::Left) << left << "Total progress:";
    QTest::newRow("Label4") << "Label4" << QRect(151, 40, 234, 13) << int(Anchor::Right) << int(Qt::AlignRight)
                            << "999:59'59\" left";
    QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(16, 64, 369, 33) << int(Anchor::Exact) << 0 << "";
    QTest::newRow("Label2") << "Label2" << QRect(400, 72, 26, 13) << int(Anchor::BeyondBar) << left << "100%";
    QTest::newRow("Button1") << "Button1" << QRect(128, 112, 145, 33) << int(Anchor::Exact) << 0 << "Cancel";
}

// The labels carry the desktop's font, which may be wider or taller than the
// designed one: each keeps the edge or centre its text is aligned to and its
// vertical centre, and shows its widest text whole.
void ProgressWindowTest::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(int, anchor);
    QFETCH(int, alignment);
    QFETCH(QString, widest);
    Session s;
    tess::TForm2 form2(s.platform, s.form);
    auto* progress = dynamic_cast<QWidget*>(form2.View.get());
    QVERIFY(progress);
    auto* control = Child<QWidget>(progress, name.toUtf8().constData());
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), progress);
    const QRect r = control->geometry();

    if (Anchor(anchor) == Anchor::Exact) {
        QCOMPARE(r, designed);
        return;
    }
    auto* label = qobject_cast<QLabel*>(control);
    QVERIFY(label);
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    const QFontMetrics metrics(label->font());
    QVERIFY2(metrics.horizontalAdvance(widest) <= r.width(), qPrintable(widest));
    QVERIFY(r.height() >= qMax(13, metrics.height()));
    QVERIFY2(qAbs((2 * r.y() + r.height()) - (2 * designed.y() + designed.height())) <= 1,
             qPrintable(QStringLiteral("vertical centre moved: top %1, height %2").arg(r.y()).arg(r.height())));
    switch (Anchor(anchor)) {
    case Anchor::Left:
        QCOMPARE(r.x(), designed.x());
        break;
    case Anchor::Centre:
        QVERIFY2(qAbs((2 * r.x() + r.width()) - (2 * designed.x() + designed.width())) <= 1,
                 qPrintable(QStringLiteral("centre at %1").arg(r.x() + r.width() / 2.0)));
        break;
    case Anchor::Right:
        // Ends at the bar's right end, and starts right of "Total progress:".
        QCOMPARE(r.x() + r.width(), 385);
        QVERIFY(r.x() >= Child<QWidget>(progress, "Label3")->geometry().right());
        break;
    default:
        // Right of the bar, at the designed left unless "100%" would then
        // leave the window.
        QVERIFY(r.x() > 385);
        QVERIFY(r.x() + r.width() <= 434);
        QVERIFY2(r.x() == designed.x() || r.x() + r.width() == 434, qPrintable(QString::number(r.x())));
        break;
    }
}

void ProgressWindowTest::barAndTextsFollowTheBytesWritten()
{
    // Empty inputs first: ticks that copy nothing show the time as unknown.
    const QString empty1 = Path(QStringLiteral("empty1"));
    const QString empty2 = Path(QStringLiteral("empty2"));
    WriteFile(empty1, {});
    WriteFile(empty2, {});
    QByteArray joined;
    const QStringList parts = QStringList{empty1, empty2} + SmallFiles(150, joined);
    const qint64 total = joined.size();
    const QString output = Path(QStringLiteral("out.bin"));

    Session s;
    s.SetList(parts);
    ModalScript script;
    bool goneAtEnd = false;
    s.StartJoin(script, output);
    script.Then(ModalScript::While([&] { goneAtEnd = !ProgressWindow(); }, ModalScript::Press(QMessageBox::Ok)));
    QPointer<QWidget> progress = ProgressWindow();
    QVERIFY(progress);
    QPointer<QProgressBar> bar = Child<QProgressBar>(progress, "ProgressBar1");
    QPointer<QLabel> percent = Child<QLabel>(progress, "Label2");
    QPointer<QLabel> time = Child<QLabel>(progress, "Label4");
    LastPaint lastPaint(percent, bar);

    // Between two ticks the window shows exactly what is on disk.
    QStringList faults;
    int lastBar = -1;
    int moves = 0;
    bool sawUnknown = false;
    bool sawTimeLeft = false;
    QElapsedTimer clock;
    clock.start();
    while (progress && clock.elapsed() < 20000) {
        const qint64 written = Written(s.form, output);
        const int value = bar->value();
        const QString at = QStringLiteral("at %1 bytes: ").arg(written);
        if (value != 1000 * written / total)
            faults << at + QStringLiteral("bar %1").arg(value);
        const QRegularExpressionMatch p = kPercent.match(percent->text());
        if (!p.hasMatch() || p.captured(1).toInt() != value / 10)
            faults << at + QStringLiteral("\"%1\" with bar %2").arg(percent->text()).arg(value);
        if (written == 0 ? !time->text().isEmpty() && time->text() != QLatin1String("unknown")
                         : !kTimeLeft.match(time->text()).hasMatch())
            faults << at + QStringLiteral("time \"%1\"").arg(time->text());
        sawUnknown |= time->text() == QLatin1String("unknown");
        sawTimeLeft |= written > 0;
        moves += value != lastBar;
        lastBar = value;
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(u'\n')));
    QVERIFY2(!progress, "the join did not end");
    QVERIFY(sawUnknown);
    QVERIFY(sawTimeLeft);
    // Seen moving step by step, not only at the start and the end.
    QVERIFY2(moves > 20, qPrintable(QString::number(moves)));
    // The last paint before the window went showed the whole join.
    QCOMPARE(lastPaint.bar, 1000);
    QCOMPARE(lastPaint.text, QStringLiteral("100%"));

    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY(goneAtEnd);
    QVERIFY2(kFinished.match(script.Seen().back().text).hasMatch(), qPrintable(script.Describe()));
    QVERIFY(ReadFile(output) == joined);
}

void ProgressWindowTest::breakQuestion_data()
{
    QTest::addColumn<bool>("byClose");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Cancel, No") << false << false;
    QTest::newRow("close, No") << true << false;
    QTest::newRow("Cancel, Yes") << false << true;
    QTest::newRow("close, Yes") << true << true;
}

void ProgressWindowTest::breakQuestion()
{
    QFETCH(bool, byClose);
    QFETCH(bool, yes);
    QByteArray joined;
    Session s;
    s.SetList(SmallFiles(200, joined));
    const QString output = Path(QStringLiteral("out.bin"));
    ModalScript script;
    s.StartJoin(script, output);
    QVERIFY(RunUntil([&] { return Written(s.form, output) > 100; }));
    QVERIFY2(s.form.Joining, "the join ended before it could be interrupted");
    QPointer<QWidget> progress = ProgressWindow();
    QVERIFY(progress);

    // While the question is open the window stays and the join stands still.
    bool shownWhileAsked = false;
    int busyWhileAsked = -1;
    qint64 writtenWhenAsked = -1;
    qint64 writtenBeforeAnswer = -2;
    script.Then(ModalScript::While(
        [&] {
            shownWhileAsked = progress && progress->isVisible();
            busyWhileAsked = s.form.TickBusy;
            writtenWhenAsked = Written(s.form, output);
            QVERIFY(LetOneMsTimersFire(50));
            writtenBeforeAnswer = Written(s.form, output);
        },
        ModalScript::Press(yes ? QMessageBox::Yes : QMessageBox::No)));
    if (byClose)
        QCOMPARE(progress->close(), yes);
    else
        QTest::mouseClick(Child<QPushButton>(progress, "Button1"), Qt::LeftButton);

    QCOMPARE(script.Seen().size(), 2);
    const SeenModal& question = script.Seen()[1];
    QCOMPARE(question.text, QStringLiteral("Do you want to break joining?"));
    QCOMPARE(question.title, QStringLiteral("Tessaline"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.icon, QMessageBox::NoIcon);
    QVERIFY(shownWhileAsked);
    QCOMPARE(busyWhileAsked, 1);
    QCOMPARE(writtenBeforeAnswer, writtenWhenAsked);

    // Answered: ticks run again; only "Yes" to the close hides the window,
    // and the window lives on until the join ends.
    const bool shownAfter = !(byClose && yes);
    QCOMPARE(s.form.TickBusy, 0);
    QVERIFY(s.form.Joining);
    QVERIFY(progress);
    QCOMPARE(progress->isVisible(), shownAfter);
    QCOMPARE(s.form.ProgressForm->CancelRequested, yes ? 1 : 0);
    if (!yes) {
        const qint64 writtenAtAnswer = Written(s.form, output);
        QVERIFY(RunUntil([&] { return Written(s.form, output) > writtenAtAnswer || !s.form.Joining; }));
        QVERIFY(Written(s.form, output) > writtenAtAnswer);
    }

    bool goneAtEnd = false;
    script.Then(
        ModalScript::While([&] { goneAtEnd = !progress && !ProgressWindow(); }, ModalScript::Press(QMessageBox::Ok)));
    QStringList faults;
    QVERIFY(RunUntil([&] {
        if (s.form.Joining && (!progress || progress->isVisible() != shownAfter))
            faults << QStringLiteral("at %1 bytes the window is %2")
                          .arg(Written(s.form, output))
                          .arg(progress ? QStringLiteral("visible %1").arg(progress->isVisible())
                                        : QStringLiteral("gone"));
        return script.Done();
    }));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(u'\n')));
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QVERIFY(goneAtEnd);
    const QString end = script.Seen()[2].text;
    QVERIFY2((yes ? kBroken : kFinished).match(end).hasMatch(), qPrintable(end));
    // A broken join saves nothing.
    if (yes)
        QVERIFY(!QFile::exists(output));
    else
        QVERIFY(ReadFile(output) == joined);
}

void ProgressWindowTest::minimiseHidesAndTheMainWindowsRestoreRestores()
{
    QByteArray joined;
    Session s;
    s.SetList(SmallFiles(2000, joined));
    const QString output = Path(QStringLiteral("out.bin"));
    ModalScript script;
    s.StartJoin(script, output);
    // The join ends the window whenever it ends: after every wait the test
    // looks whether the window is still there before it touches it.
    const QPointer<QWidget> progress = ProgressWindow();
    QVERIFY(progress);
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    QVERIFY2(progress, kEndedTooSoon);
    // Put elsewhere by the user; coming back must not centre it again.
    const QPoint placed(40, 30);
    progress->move(placed);
    QTRY_VERIFY(!progress || progress->pos() == placed);
    QVERIFY2(progress, kEndedTooSoon);

    // Activating the main window makes the progress window the active one.
    QTRY_VERIFY(!progress || QApplication::activeWindow() == progress);
    QVERIFY2(progress, kEndedTooSoon);
    QList<QWindow*> focused;
    const auto spy =
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [&focused](QWindow* window) { focused << window; });
    s.window->activateWindow();
    QTRY_VERIFY(focused.contains(s.window->windowHandle()));
    QTRY_VERIFY(!progress || QApplication::activeWindow() == progress);
    disconnect(spy);
    QVERIFY2(progress, kEndedTooSoon);

    {
        const PaintAfterStateChange focusPaint(progress, s.window);
        SetStateAsWindowManager(progress, Qt::WindowMinimized);
        QTRY_VERIFY2(!progress || (progress->isHidden() && focusPaint.Painted()),
                     qPrintable(s.Describe(progress) + QStringLiteral("; painted %1").arg(focusPaint.Painted())));
        QVERIFY2(progress, kEndedTooSoon);
        // Such a paint, before the main window is minimised, is no paint of
        // a restored window: the skip stays for the first paint after the
        // restore.
        QCOMPARE(s.Flags(), qMakePair(1, 1));
    }
    QTRY_VERIFY(s.window->isMinimized());
    // On X a window hidden before the window manager has minimised it is
    // then reported as no longer minimised. Nobody restored it: it stays
    // minimised, and the flags stay. Only the offscreen platform lets a test
    // make that report; on X the request goes to the window manager instead.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const EventCounter stateChanges(progress, QEvent::WindowStateChange);
        SetStateAsWindowManager(progress, Qt::WindowNoState);
        QTRY_VERIFY(stateChanges.Count() > 0);
        QVERIFY2(progress, kEndedTooSoon);
        QVERIFY2(progress->isHidden() && progress->isMinimized() && s.Flags() == qMakePair(1, 1),
                 qPrintable(s.Describe(progress)));
    }
    // A window manager takes the main window off the screen a little after
    // the minimise, and it may repaint in between (it gets the focus the
    // progress window gave up): such paints are no paints of a restored window.
    s.window->repaint();
    QCOMPARE(s.Flags(), qMakePair(1, 1));
    // Both out of sight, the join goes on.
    const qint64 writtenAtMinimise = Written(s.form, output);
    QVERIFY(RunUntil([&] { return Written(s.form, output) > writtenAtMinimise + 20 || !s.form.Joining; }));
    QVERIFY2(progress, "the join ended before the window was restored");
    QVERIFY2(progress->isHidden() && s.Flags() == qMakePair(1, 1), qPrintable(s.Describe(progress)));

    // The user restores the main window. A compositor may show it from what
    // it kept of it, and nothing repaints (under GNOME's compositor, until
    // the pointer crosses a button; offscreen, until asked): the restore
    // itself shows the progress window and posts its restore, with no paint.
    // Every paint, whoever sent it, finds it shown (PaintTrace::Fault).
    const PaintTrace trace(s, progress);
    s.window->showNormal();
    QVERIFY2(progress, kEndedTooSoon);
    QVERIFY2(progress->isVisible() && s.Flags() == qMakePair(1, 0),
             qPrintable(s.Describe(progress) + QStringLiteral("; ") + trace.Describe()));
    // A window manager may report the window minimised once more before it
    // carries out the restore: its late answer to the showing of a minimised
    // window, which is no minimise. The window is restored when the window
    // manager says so.
    QTRY_VERIFY2(!progress || (s.Flags() == qMakePair(0, 0) && progress->isVisible() && !progress->isMinimized()),
                 qPrintable(s.Describe(progress) + QStringLiteral("; ") + trace.Describe()));
    QVERIFY2(progress, kEndedTooSoon);
    QVERIFY2(trace.Fault().isEmpty(), qPrintable(trace.Fault()));
    QCOMPARE(progress->pos(), placed);
    // Further paints change nothing.
    s.window->repaint();
    QCOMPARE(s.Flags(), qMakePair(0, 0));
    QVERIFY(progress->isVisible());
    QVERIFY2(progress, "the join ended before the restore was complete");

    script.Then(ModalScript::Press(QMessageBox::Yes)).Then(ModalScript::Press(QMessageBox::Ok));
    QTest::mouseClick(Child<QPushButton>(progress, "Button1"), Qt::LeftButton);
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Describe()));
    QVERIFY2(kBroken.match(script.Seen().back().text).hasMatch(), qPrintable(script.Describe()));
}

void ProgressWindowTest::sizeChangesOtherThanMinimise_data()
{
    QTest::addColumn<QSize>("newSize"); // empty: maximised and restored instead
    QTest::newRow("border dragged out") << QSize(520, 200);
    QTest::newRow("border dragged in") << QSize(300, 120);
    QTest::newRow("maximised and restored") << QSize();
}

// Only a real minimise hides the window and minimises the main window.
void ProgressWindowTest::sizeChangesOtherThanMinimise()
{
    QFETCH(QSize, newSize);
    QByteArray joined;
    Session s;
    s.SetList(SmallFiles(2000, joined));
    const QString output = Path(QStringLiteral("out.bin"));
    ModalScript script;
    s.StartJoin(script, output);
    const QPointer<QWidget> progress = ProgressWindow();
    QVERIFY(progress);
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    QVERIFY2(progress, kEndedTooSoon);

    if (newSize.isValid()) {
        progress->resize(newSize);
        QTRY_VERIFY(!progress || progress->size() == newSize);
    } else {
        SetStateAsWindowManager(progress, Qt::WindowMaximized);
        QTRY_VERIFY(!progress || progress->isMaximized());
        QVERIFY2(progress, kEndedTooSoon);
        SetStateAsWindowManager(progress, Qt::WindowNoState);
        QTRY_VERIFY(!progress || !progress->isMaximized());
    }
    QVERIFY2(progress, kEndedTooSoon);
    // Long enough for a queued minimise of the main window to arrive.
    const qint64 writtenAfterChange = Written(s.form, output);
    QVERIFY(RunUntil([&] { return Written(s.form, output) > writtenAfterChange + 20 || !s.form.Joining; }));
    QVERIFY2(progress, "the join ended before it was looked at");
    QVERIFY(progress->isVisible());
    QVERIFY(!s.window->isMinimized());
    QCOMPARE(s.Flags(), qMakePair(0, 0));

    script.Then(ModalScript::Press(QMessageBox::Yes)).Then(ModalScript::Press(QMessageBox::Ok));
    QTest::mouseClick(Child<QPushButton>(progress, "Button1"), Qt::LeftButton);
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY2(kBroken.match(script.Seen().back().text).hasMatch(), qPrintable(script.Describe()));
}

namespace {

// What the window reports to the logic, counted.
struct CountedEvents : tess::platform::ProgressWindowEvents {
    int resizes = 0;
    void OnCancel() override {}
    void FormCloseQuery(bool& canClose) override { canClose = false; }
    void FormResize() override { ++resizes; }
};

} // namespace

void ProgressWindowTest::minimiseBeforeTheWindowReachesTheScreen_data()
{
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<int>("resizes");
    QTest::newRow("not yet on the screen") << false << 0;
    QTest::newRow("on the screen") << true << 1;
}

// A window manager answers the showing of a window some time later. A
// minimise it reports before the window has been on the screen is that
// answer (on X, to a window shown while minimised and restored right after),
// not the user's minimise, and must not hide the window and minimise the main
// window; once the window has been on the screen, a minimise counts.
void ProgressWindowTest::minimiseBeforeTheWindowReachesTheScreen()
{
    QFETCH(bool, onScreen);
    QFETCH(int, resizes);
    // Only the offscreen platform reports a state for a window that no
    // window manager has put on the screen.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("needs the offscreen platform");
    CountedEvents events;
    QWidget mainWindow;
    tess::qt::QtProgressWindow progress(events, &mainWindow);
    // Shown, but held off the screen: no expose comes, as before a window
    // manager has mapped the window.
    progress.setAttribute(Qt::WA_DontShowOnScreen, !onScreen);
    progress.Show();
    QVERIFY(progress.isVisible());
    if (onScreen)
        QVERIFY(QTest::qWaitForWindowExposed(&progress));
    else
        QVERIFY(!progress.windowHandle()->isExposed());

    const EventCounter stateChanges(&progress, QEvent::WindowStateChange);
    SetStateAsWindowManager(&progress, Qt::WindowMinimized);
    QTRY_VERIFY(stateChanges.Count() > 0);
    QVERIFY(progress.isMinimized());
    QCOMPARE(events.resizes, resizes);
}

void ProgressWindowTest::joinEndingWhileMinimisedDestroysTheWindow()
{
    QByteArray joined;
    Session s;
    s.SetList(SmallFiles(150, joined));
    const QString output = Path(QStringLiteral("out.bin"));
    ModalScript script;
    s.StartJoin(script, output);
    QPointer<QWidget> progress = ProgressWindow();
    QVERIFY(progress);
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    bool goneAtEnd = false;
    script.Then(
        ModalScript::While([&] { goneAtEnd = !progress && !ProgressWindow(); }, ModalScript::Press(QMessageBox::Ok)));

    SetStateAsWindowManager(progress, Qt::WindowMinimized);
    QTRY_VERIFY(!progress || progress->isHidden());
    QVERIFY2(s.form.Joining, "the join ended before the window was minimised");
    QVERIFY(script.WaitDone());
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    QVERIFY(goneAtEnd);
    QVERIFY2(kFinished.match(script.Seen()[1].text).hasMatch(), qPrintable(script.Describe()));
    QVERIFY(ReadFile(output) == joined);
    // The main window keeps the state the minimise gave it.
    QVERIFY(s.window->isMinimized());

    // With no join, restoring, painting and activating the main window
    // bring back no window of the ended join.
    s.window->showNormal();
    s.window->repaint();
    s.window->repaint();
    s.window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), s.window);
    QVERIFY(!ProgressWindow());
}

TESS_GUI_TEST_MAIN(ProgressWindowTest)

#include "test_progresswindow.moc"
