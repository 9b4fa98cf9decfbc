// The real main window on the real Qt platform: layout, hints, menu, the
// About box, anchoring, the refusals during a join, the directory memory,
// message boxes and the report of an exception escaping a handler.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <future>
#include <stdexcept>

#include "common/DirectoryMemory.h"
#include "gui/support/EventWaits.h"
#include "gui/support/GuiSession.h"
#include "gui/support/GuiTestMain.h"
#include "gui/support/ModalScript.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowSystemChoice.h"
#include "shell/AboutText.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

using tess::TForm1;
using tess::qt::QtPlatform;

namespace {

// Looks a widget up by object name anywhere below the main window. A widget of that name but
// another type counts as missing too. qFatal ends the whole test program, so callers use the
// result without a null check.
template <class T> T* Child(TForm1& form, const char* name)
{
    T* child = MainWindowOf(form)->findChild<T*>(QString::fromUtf8(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// Records which handler each input of the window reaches.
class RecordingEvents : public tess::platform::MainWindowEvents {
public:
    // Handler names in the order the calls came. Showing a window already fills it with paint and
    // activation calls, so tests clear it just before the input they want to observe.
    QStringList calls;
    bool allowClose = true;
    bool throwOnAdd = false;

    void OnClick() override
    {
        // Recorded before the throw, so the call is on the list even when the handler fails.
        calls << "OnClick";
        if (throwOnAdd)
            throw std::runtime_error("Disk on fire");
    }
    void OnSaveAs() override { calls << "OnSaveAs"; }
    void OnUp() override { calls << "OnUp"; }
    void OnDown() override { calls << "OnDown"; }
    void OnDelete() override { calls << "OnDelete"; }
    void OnClearAll() override { calls << "OnClearAll"; }
    void OnAbout() override { calls << "OnAbout"; }
    void FormCloseQuery(bool& canClose) override
    {
        calls << "FormCloseQuery";
        canClose = allowClose;
    }
    // Leaves both sizes and the flag as the caller set them, so the recorder itself refuses no
    // resize.
    void FormCanResize(int&, int&, bool&) override { calls << "FormCanResize"; }
    void FormActivate() override { calls << "FormActivate"; }
    void FormPaint() override { calls << "FormPaint"; }
    void OnDropFiles(const tess::platform::DroppedItems&) override { calls << "OnDropFiles"; }
};

// What a running join leaves behind for the main window: Joining set and a
// live progress window behind ProgressForm, which the paint and activation
// handlers look at.
class JoinInProgress {
public:
    JoinInProgress(QtPlatform& platform, TForm1& form) : m_form(form), m_progress(platform, form)
    {
        // The two forms point at each other before Joining is set, so whatever sees a join running
        // also finds a progress window behind ProgressForm.
        m_progress.MainForm = &form;
        form.ProgressForm = &m_progress;
        form.Joining = 1;
    }
    // The body runs before the members are destroyed, so Joining is 0 again while m_progress still
    // exists. Tests end a join in mid-test by resetting the unique_ptr that holds this object.
    ~JoinInProgress() { m_form.Joining = 0; }
    // A copy would have a progress window of its own that ProgressForm does not point at, and the
    // first of the two to go would clear Joining for both.
    JoinInProgress(const JoinInProgress&) = delete;
    JoinInProgress& operator=(const JoinInProgress&) = delete;

private:
    // The form must outlive this object. The tests declare the join after the form, so it is
    // destroyed first even when a failed check returns early.
    TForm1& m_form;
    tess::TForm2 m_progress;
};

// In tab order and from top to bottom. tabOrder walks the array as the expected focus chain, and
// anchorsOnResize pairs entry i with tops[i], so the order matters.
const char* const kButtons[] = {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6"};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. The tests that need a window or settings build
// their own QtPlatform, so the settings file is what could carry state from one to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and again before each data row. Without it, directories
    // stored by one row would be read by the next form, and directoryMemoryStartsEmpty would fail.
    // The result is ignored because the file often does not exist yet.
    void init() { QFile::remove(SettingsFile()); }

    void layout_data();
    void layout();
    void windowAndClientArea();
    void tabOrder();
    void listHasTheFocusAtStart();
    void longNamesAreShortenedInTheMiddle();
    void hints();
    void hintSwitchHidesTooltip();
    void infoMenuOpensAboutBox();
    void buttonsReachTheirHandlers_data();
    void buttonsReachTheirHandlers();
    void anchorsOnResize_data();
    void anchorsOnResize();
    void closeRefusedWhileJoining();
    void resizeRefusedWhileJoining();
    void maximiseRefusedWhileJoining();
    void directoryMemoryRoundTrip_data();
    void directoryMemoryRoundTrip();
    void directoryMemoryStartsEmpty();
    void messageBoxStyles_data();
    void messageBoxStyles();
    void timerTicksWhileBoxIsOpen();
    void runInBackgroundWaitsForItsTask_data();
    void runInBackgroundWaitsForItsTask();
    void exceptionInHandlerIsReported();
    void exceptionInTimerTickIsReported();
    void postMinimizeMinimises();
    void reportsNoWindowsVersion();
    void windowSystemChoice_data();
    void windowSystemChoice();

private:
    // Object name of the widget that had the focus inside the running event loop. Only
    // listHasTheFocusAtStart uses it: its timer callback writes it and the test reads it after Run
    // returns.
    QString focused;
    // Has to name the same file that platform.Settings() writes, or init would clear nothing.
    // directoryMemoryRoundTrip checks this by looking for the file after a store.
    static QString SettingsFile()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Tessaline/Tessaline.ini"));
    }
};

// Positions are relative to the client area of 561 by 429. The buttons end at 373 + 169 = 542,
// which leaves 19 to the right edge; the list ends at 342 and 418, which leaves 219 and 11.
// anchorsOnResize relies on the same margins. Button1 is 49 high, the others 57, with gaps of 15
// between them.
void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ListBox1") << "ListBox1" << QRect(8, 8, 334, 410) << "";
    QTest::newRow("Button1") << "Button1" << QRect(373, 8, 169, 49) << "Add";
    QTest::newRow("Button2") << "Button2" << QRect(373, 72, 169, 57) << "Save As";
    QTest::newRow("Button3") << "Button3" << QRect(373, 144, 169, 57) << "Up";
    QTest::newRow("Button4") << "Button4" << QRect(373, 216, 169, 57) << "Down";
    QTest::newRow("Button5") << "Button5" << QRect(373, 288, 169, 57) << "Delete";
    QTest::newRow("Button6") << "Button6" << QRect(373, 360, 169, 57) << "Clear All";
}

void MainWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QtPlatform platform;
    TForm1 form(platform);
    ShowAndWait(MainWindowOf(form));
    QWidget* control = Child<QWidget>(form, name.toUtf8().constData());
    // geometry() is relative to the parent, so the numbers compared next are client coordinates
    // only if the parent is the central widget.
    QCOMPARE(control->parentWidget(), MainWindowOf(form)->centralWidget());
    QCOMPARE(control->geometry(), geometry);
    // The type of the widget decides what else is checked. The list has no caption, so the empty
    // one in its row is never compared.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else {
        auto* list = qobject_cast<QListWidget*>(control);
        QVERIFY(list);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        // The order of the rows is the user's, changed with Up and Down; a sorting list would undo
        // each move.
        QVERIFY(!list->isSortingEnabled());
        QCOMPARE(list->count(), 0);
    }
}

void MainWindowTest::windowAndClientArea()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Tessaline"));
    // The size without the menu bar; the window itself is taller by the height of the bar.
    QCOMPARE(window->centralWidget()->size(), QSize(561, 429));
    // The client area starts below the menu bar.
    QCOMPARE(window->centralWidget()->y(), window->menuBar()->height());
    QCOMPARE(window->font(), QApplication::font());
}

void MainWindowTest::tabOrder()
{
    QtPlatform platform;
    TForm1 form(platform);
    ShowAndWait(MainWindowOf(form));
    QWidget* current = Child<QListWidget>(form, "ListBox1");
    // Sets the starting point by hand, so this test does not depend on where the focus is when the
    // window opens; listHasTheFocusAtStart covers that.
    current->setFocus();
    QTRY_VERIFY(current->hasFocus());
    for (const char* name : kButtons) {
        // The key goes to whichever widget has the focus now, so each Tab continues from the last
        // one. Starting at the list, six presses must pass Button1 to Button6 in turn, and a wrong
        // step fails at the name it should have reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(name));
    }
}

// Down and Delete work before a click: the list has the focus when the
// window is first shown, as the program shows it.
void MainWindowTest::listHasTheFocusAtStart()
{
    QtPlatform platform;
    TForm1 form(platform);
    form.ListBox1.ReplaceItems({u"/in/a", u"/in/b"});
    // A zero timer fires only once an event loop runs, so this callback acts inside platform.Run
    // below, on the window as the program shows it. Closing the window at the end lets Run return.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowActive(MainWindowOf(form)))
            qWarning("the main window did not become active");
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        focused = QApplication::focusWidget()->objectName();
        // Both keys go to the focused widget, not to the list by name. If a button had the focus,
        // the list would keep its two entries and the count after Run would be wrong.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        MainWindowOf(form)->close();
    });
    // The callback is already queued but cannot run before Run starts the loop, so clearing here
    // does not wipe out its result.
    focused.clear();
    platform.Run(*form.View);
    QCOMPARE(focused, QStringLiteral("ListBox1"));
    QCOMPARE(form.ListBox1.Count(), 1);
}

// The parts of a deep folder show their names: the middle of each path is
// left out, the whole path is the entry's tooltip, and the list's text, as
// the logic reads it, stays whole. A picture of the list is kept.
void MainWindowTest::longNamesAreShortenedInTheMiddle()
{
    QtPlatform platform;
    TForm1 form(platform);
    const QString folder = QStringLiteral("/home/user/Downloads/Films and series/2026/Holidays on the coast, "
                                          "with the whole family and the dog/Camera originals (unedited)/");
    // The three paths differ only in their last character, so a path cut off at the end would make
    // the rows look alike.
    const QStringList paths = {folder + "holidays.mkv.001", folder + "holidays.mkv.002", folder + "holidays.mkv.003"};
    std::vector<tess::WideString> items;
    for (const QString& path : paths)
        items.push_back(tess::qt::ToWide(path));
    form.ListBox1.ReplaceItems(items);
    MainWindowOf(form)->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainWindowOf(form)));
    auto* list = Child<QListWidget>(form, "ListBox1");
    QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < list->count(); ++row) {
        const QString& path = paths[row];
        // A precondition of the test: if a path were narrower than the viewport, nothing would be
        // shortened and the checks below would pass without proving anything.
        QVERIFY2(metrics.horizontalAdvance(path) > list->viewport()->width(), "the path fits: nothing to shorten");
        // Shortening belongs to the drawing only. The text read back through ListBox1 must still
        // be the full path, since that is what the logic works with.
        QCOMPARE(tess::qt::ToQString(form.ListBox1.Item(row)), path);
        QCOMPARE(list->item(row)->data(Qt::ToolTipRole).toString(), path);
        // Shortened within the list, not scrolled sideways out of view.
        QVERIFY(list->visualItemRect(list->item(row)).width() <= list->viewport()->width());
    }
    // A maximum of 0 means there is nothing to scroll to sideways.
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // Goes into the current directory. save() returns false when the picture cannot be written,
    // and that fails the test.
    QVERIFY(list->grab().save(QDir::current().filePath("list-long-paths.png")));
}

void MainWindowTest::hints()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    const struct {
        const char* name;
        const char* hint;
    } expected[] = {
        {"Button1", "Adds files to the list."},
        {"Button2", "Saves the files in the list into one file."},
        {"Button3", "Move the selected file up in the list."},
        {"Button4", "Move the selected file down in the list."},
        {"Button5", "Delete selected file in the list."},
        {"Button6", "Delete all files in the list."},
    };
    for (const auto& e : expected)
        QCOMPARE(Child<QPushButton>(form, e.name)->toolTip(), QString::fromUtf8(e.hint));

    // Nothing else carries a hint: not the window, the list, the menu bar or
    // the menu, whose items show none.
    QCOMPARE(window->toolTip(), QString());
    QCOMPARE(Child<QListWidget>(form, "ListBox1")->toolTip(), QString());
    QCOMPARE(window->menuBar()->toolTip(), QString());
    auto* info = Child<QMenu>(form, "File1");
    QCOMPARE(info->toolTip(), QString());
    // A QAction without a tooltip of its own returns one made from its text, so checking the
    // actions would not show whether hints appear. Whether the menu displays them is decided by
    // this switch.
    QVERIFY(!info->toolTipsVisible());
}

void MainWindowTest::hintSwitchHidesTooltip()
{
    QtPlatform platform;
    TForm1 form(platform);
    auto* button = Child<QPushButton>(form, "Button3");
    // Switching the hint off empties the widget's tooltip but keeps the text in Button3. A hint
    // set meanwhile is stored without being shown, and switching back on shows the newest text,
    // not the one that was hidden.
    form.Button3.SetShowHint(false);
    QCOMPARE(button->toolTip(), QString());
    QCOMPARE(form.Button3.Hint(), u"Move the selected file up in the list.");
    form.Button3.SetHint(u"Another hint");
    QCOMPARE(button->toolTip(), QString());
    form.Button3.SetShowHint(true);
    QCOMPARE(button->toolTip(), QStringLiteral("Another hint"));
}

void MainWindowTest::infoMenuOpensAboutBox()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);

    const QList<QAction*> top = window->menuBar()->actions();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top[0]->text(), QStringLiteral("Info"));
    QMenu* info = top[0]->menu();
    QVERIFY(info);
    QCOMPARE(info->actions().size(), 1);
    QAction* about = info->actions()[0];
    QCOMPARE(about->text(), QStringLiteral("About Tessaline..."));

    ModalScript script;
    // The answer has to be queued before trigger(), which runs the handler at once and comes back
    // only after the box is closed.
    script.Then(ModalScript::Press(QMessageBox::Ok));
    about->trigger();
    QCOMPARE(script.Seen().size(), 1);
    const SeenModal seen = script.Seen().front();
    QCOMPARE(seen.title, QStringLiteral("About Tessaline"));
    // The expected text comes from the same function the program uses, so this shows only that the
    // box passes it on unchanged. The next check pins the first line, with the version, to a
    // literal.
    QCOMPARE(seen.text, QString::fromStdString(tess::AboutText(tess::ConfiguredWebAddress())));
    QVERIFY(seen.text.startsWith(QStringLiteral("Tessaline 1.7.1\n")));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(window->isVisible());
}

void MainWindowTest::buttonsReachTheirHandlers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("handler");
    QTest::newRow("Add") << "Button1"
                         << "OnClick";
    QTest::newRow("Save As") << "Button2"
                             << "OnSaveAs";
    QTest::newRow("Up") << "Button3"
                        << "OnUp";
    QTest::newRow("Down") << "Button4"
                          << "OnDown";
    QTest::newRow("Delete") << "Button5"
                            << "OnDelete";
    QTest::newRow("Clear All") << "Button6"
                               << "OnClearAll";
}

void MainWindowTest::buttonsReachTheirHandlers()
{
    QFETCH(QString, button);
    QFETCH(QString, handler);
    QtPlatform platform;
    // Declared before the view, which calls into it, so it is destroyed after the view. No TForm1
    // is involved: the test sees only which handler a button is wired to, not what the program
    // does then.
    RecordingEvents events;
    auto view = platform.CreateMainWindow(events);
    auto* window = dynamic_cast<QMainWindow*>(view.get());
    ShowAndWait(window);
    events.calls.clear();
    auto* target = window->findChild<QPushButton*>(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    // Paint and activation calls come whenever the window system asks for them, so they are
    // dropped before the comparison. What is left must be exactly one handler; a second call of
    // any other kind fails the test.
    events.calls.removeAll("FormPaint");
    events.calls.removeAll("FormActivate");
    QCOMPARE(events.calls, QStringList{handler});
}

void MainWindowTest::anchorsOnResize_data()
{
    QTest::addColumn<int>("dw");
    QTest::addColumn<int>("dh");
    QTest::newRow("larger") << 200 << 150;
    QTest::newRow("smaller") << -150 << -100;
    QTest::newRow("wider only") << 80 << 0;
}

// With the row "larger" the client area becomes 761 by 579. The list is then 761 - 8 - 219 = 534
// wide and 579 - 8 - 11 = 560 high, and the buttons move to x = 761 - 19 - 169 = 573 while keeping
// their size.
void MainWindowTest::anchorsOnResize()
{
    QFETCH(int, dw);
    QFETCH(int, dh);
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);
    // This is the size with the menu bar. The bar keeps its height, so the client area changes by
    // the same dw and dh.
    const QSize target = window->size() + QSize(dw, dh);
    window->resize(target);
    QTRY_COMPARE(window->size(), target);
    const QSize client = window->centralWidget()->size();
    QCOMPARE(client, QSize(561 + dw, 429 + dh));

    // The list keeps its margins 8, 8, 219 and 11.
    QCOMPARE(Child<QListWidget>(form, "ListBox1")->geometry(),
             QRect(8, 8, client.width() - 8 - 219, client.height() - 8 - 11));
    // The buttons keep their tops and 19 pixels to the right edge.
    const int tops[] = {8, 72, 144, 216, 288, 360};
    for (int i = 0; i < 6; ++i) {
        const QRect r = Child<QPushButton>(form, kButtons[i])->geometry();
        // Adds x and width because QRect::right() is one less than the real edge, which would give
        // 20 here instead of 19.
        QCOMPARE(client.width() - (r.x() + r.width()), 19);
        QCOMPARE(r.y(), tops[i]);
        QCOMPARE(r.width(), 169);
        QCOMPARE(r.height(), i == 0 ? 49 : 57);
    }
}

void MainWindowTest::closeRefusedWhileJoining()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);
    auto join = std::make_unique<JoinInProgress>(platform, form);
    // close() returns false when the window refuses the close event. The same call succeeds once
    // the join is reset, which shows that the running join was the reason for the refusal.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    join.reset();
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
}

void MainWindowTest::resizeRefusedWhileJoining()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);
    const QSize before = window->size();
    const QRect listBefore = Child<QListWidget>(form, "ListBox1")->geometry();

    auto join = std::make_unique<JoinInProgress>(platform, form);
    // Has to watch before the resize is asked for. The window ends at its old size, so without a
    // record of the size in between, a resize that never arrived would look the same as one that
    // was refused.
    const ResizeRecorder resizes(window);
    window->resize(before + QSize(120, 90));
    // The new size reaches the window, which then goes back to its own.
    QTRY_VERIFY(resizes.Saw(before + QSize(120, 90)));
    QTRY_COMPARE(window->size(), before);
    // The controls must follow the window back; a list still laid out for the larger size would
    // show here.
    QCOMPARE(Child<QListWidget>(form, "ListBox1")->geometry(), listBefore);
    // Moving is still allowed.
    const QPoint moved = window->pos() + QPoint(30, 20);
    window->move(moved);
    QTRY_COMPARE(window->pos(), moved);
    QCOMPARE(window->size(), before);

    join.reset();
    // The same request as before, now granted, so the earlier refusal was not the window system's
    // doing.
    window->resize(before + QSize(120, 90));
    QTRY_COMPARE(window->size(), before + QSize(120, 90));
}

void MainWindowTest::maximiseRefusedWhileJoining()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);
    const QSize before = window->size();

    auto join = std::make_unique<JoinInProgress>(platform, form);
    window->showMaximized();
    // The maximise reaches the window at once; the window then restores itself.
    QVERIFY(window->isMaximized());
    QTRY_VERIFY(!window->isMaximized());
    QTRY_COMPARE(window->size(), before);

    join.reset();
    window->showMaximized();
    // isMaximized() can be true before the new size has arrived, so the test waits for the size to
    // change first.
    QTRY_VERIFY(window->size() != before);
    QVERIFY(window->isMaximized());
}

void MainWindowTest::directoryMemoryRoundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // 1 + 298 + 1 = 300 characters. The output path has the same length but other letters, so a
    // mix-up of the two keys would be noticed.
    const QString longDir = QStringLiteral("/") + QString(298, u'd') + QStringLiteral("/");
    QTest::newRow("plain") << "/home/user/in/"
                           << "/home/user/out/";
    QTest::newRow("300 characters") << longDir << QString(longDir).replace(u'd', u'o');
    // Commas, semicolons, equals signs, quotes and brackets have a meaning in INI files, and the
    // second path looks like the @Variant form in which QSettings stores values that are not
    // strings. Both must come back as plain text, character for character.
    QTest::newRow("INI syntax and non-ASCII")
        << QStringLiteral("/tmp/a,b;c=d \"q\" #x [s]/\u00e9\u65e5/") << QStringLiteral("@Variant(x)/%41\\/");
    QTest::newRow("empty") << ""
                           << "";
}

void MainWindowTest::directoryMemoryRoundTrip()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    // Guards the test data: the length is 300 in the row of that name and in no other. Comparing
    // with a QByteArray compares the characters of the tag, not two pointers.
    QCOMPARE(input.size() == 300, QTest::currentDataTag() == QByteArray("300 characters"));
    {
        // The inner block destroys the writing form and platform before the second pair is made,
        // so the values can reach the reader only through the file.
        QtPlatform platform;
        TForm1 writer(platform);
        tess::StoreDirectory(platform.Settings(), tess::kInputDirKey, tess::qt::ToWide(input));
        tess::StoreDirectory(platform.Settings(), tess::kOutputDirKey, tess::qt::ToWide(output));
    }
    QVERIFY(QFile::exists(SettingsFile()));
    QtPlatform platform;
    // The form reads both directories while it is constructed; nothing else is called before they
    // are compared.
    TForm1 reader(platform);
    QCOMPARE(tess::qt::ToQString(reader.InputDir), input);
    QCOMPARE(tess::qt::ToQString(reader.OutputDir), output);
}

void MainWindowTest::directoryMemoryStartsEmpty()
{
    QVERIFY(!QFile::exists(SettingsFile()));
    QtPlatform platform;
    TForm1 form(platform);
    QVERIFY(form.InputDir.empty());
    QVERIFY(form.OutputDir.empty());
    // A key that was never stored gives no value at all, which is different from a stored empty
    // string.
    QVERIFY(!platform.Settings().ReadDefault(u"Software\\Nothing\\Here").has_value());
}

// Escape has no button of its own, so the rows fix its meaning for each set: a lone OK answers 1,
// a set with Cancel answers 2, and Yes/No without Cancel answers 7, the same as No. In the last
// row, 16 changes the icon and leaves OK as the only button.
void MainWindowTest::messageBoxStyles_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or 0 for Escape
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    const int ok = QMessageBox::Ok;
    const int ync = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const int yn = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("OK") << 0 << ok << 1 << ok << int(QMessageBox::NoIcon);
    QTest::newRow("OK, Escape") << 0 << 0 << 1 << ok << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No/Cancel, Yes") << 3 << int(QMessageBox::Yes) << 6 << ync << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No/Cancel, No") << 3 << int(QMessageBox::No) << 7 << ync << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No/Cancel, Cancel") << 3 << int(QMessageBox::Cancel) << 2 << ync << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No/Cancel, Escape") << 3 << 0 << 2 << ync << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No, Yes") << 4 << int(QMessageBox::Yes) << 6 << yn << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No, No") << 4 << int(QMessageBox::No) << 7 << yn << int(QMessageBox::NoIcon);
    QTest::newRow("Yes/No, Escape") << 4 << 0 << 7 << yn << int(QMessageBox::NoIcon);
    QTest::newRow("error") << 16 << ok << 1 << ok << int(QMessageBox::Critical);
}

void MainWindowTest::messageBoxStyles()
{
    QFETCH(int, flags);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QtPlatform platform;
    TForm1 form(platform);
    ShowAndWait(MainWindowOf(form));
    ModalScript script;
    // 0 is free to mean Escape because it is QMessageBox::NoButton, which no real button uses. The
    // step is queued first, since ShowMessageBox returns only when the box has been answered.
    script.Then(press ? ModalScript::Press(QMessageBox::StandardButton(press)) : ModalScript::Escape());
    const int result = platform.ShowMessageBox(u"First line\n<b>\"/tmp/x\"</b>", u"Caption", flags);
    QCOMPARE(script.Seen().size(), 1);
    const SeenModal seen = script.Seen().front();
    QCOMPARE(result, answer);
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.title, QStringLiteral("Caption"));
    // Shown as written: a line feed breaks the line, markup stays text.
    QCOMPARE(seen.text, QStringLiteral("First line\n<b>\"/tmp/x\"</b>"));
    QCOMPARE(seen.format, Qt::PlainText);
}

// A task that ends at once is waited for, and one that needs the event loop
// to go on meanwhile gets it: it ends only once a call queued on the loop
// has run. Either way, what the task wrote, or what it threw, is the
// caller's once RunInBackground returns.
void MainWindowTest::runInBackgroundWaitsForItsTask_data()
{
    QTest::addColumn<bool>("needsTheLoop");
    QTest::addColumn<bool>("throws");
    QTest::newRow("quick") << false << false;
    QTest::newRow("waiting for the loop") << true << false;
    QTest::newRow("throwing") << false << true;
}

void MainWindowTest::runInBackgroundWaitsForItsTask()
{
    QFETCH(bool, needsTheLoop);
    QFETCH(bool, throws);
    QtPlatform platform;
    std::promise<void> loopRan;
    std::future<void> loopRanSeen = loopRan.get_future();
    // Queued before the task starts, but run only when the loop handles events. If RunInBackground
    // blocked this thread without running the loop, the promise would stay unset and the task
    // would wait in vain.
    if (needsTheLoop)
        QMetaObject::invokeMethod(
            qApp, [&loopRan] { loopRan.set_value(); }, Qt::QueuedConnection);
    int written = 0;
    // Starts as true in the rows that do not need the loop, so the check at the end judges only
    // the row that does.
    bool released = !needsTheLoop;
    bool thrown = false;
    try {
        // The task captures locals by reference and writes them without a lock. That is sound only
        // because RunInBackground returns after the task has ended, which is the very thing tested
        // here.
        platform.RunInBackground([&] {
            // Only a loop that stands still would leave this waiting; the
            // guard then ends the task and the test reports it.
            if (needsTheLoop)
                released = loopRanSeen.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            // Comes before the throw, so 42 is expected in the throwing row too: a failing task
            // keeps what it wrote up to then.
            written = 42;
            if (throws)
                throw std::runtime_error("disk gone");
        });
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    QVERIFY2(released, "the event loop did not run while the task waited for it");
    QCOMPARE(written, 42);
    QCOMPARE(thrown, throws);
}

void MainWindowTest::timerTicksWhileBoxIsOpen()
{
    // The box is closed by the timer's own 11th tick after it opened; only if
    // the ticks stop does a 20 s timer close it instead.
    constexpr int kTicksWhileOpen = 11;
    QtPlatform platform;
    int ticks = 0;
    // -1 until the box opens; the check after the box closes would then show that the script never
    // saw one.
    int ticksWhenOpen = -1;
    // Becomes null by itself when the box is destroyed, so later ticks do not press a button on a
    // box that is gone.
    QPointer<QWidget> box;
    bool closedByTicks = false;
    auto timer = platform.CreateTimer([&] {
        ++ticks;
        // If the box opened at tick 5, this holds from tick 16 on. closedByTicks is set before the
        // press, so a tick that comes while the box is closing does not press again.
        if (box && !closedByTicks && ticks >= ticksWhenOpen + kTicksWhileOpen) {
            closedByTicks = true;
            ModalScript::Press(QMessageBox::Ok)(box);
        }
    });
    timer->Start(1);
    ModalScript script;
    script.Then([&](QWidget* modal) {
        ticksWhenOpen = ticks;
        box = modal;
        // The box is the context of this timer, so the timer is dropped when the box is destroyed
        // and cannot use a dead pointer.
        QTimer::singleShot(20000, modal, [modal] { ModalScript::Press(QMessageBox::Ok)(modal); });
    });
    platform.ShowMessageBox(u"Waiting", u"Tessaline", 0);
    timer->Stop();
    QVERIFY(ticksWhenOpen >= 0);
    QVERIFY2(
        closedByTicks,
        qPrintable(
            QStringLiteral("the timer ticked %1 times in 20 s while the box was open").arg(ticks - ticksWhenOpen)));
    const int stopped = ticks;
    // The loop has to run after Stop, or an unchanged count would prove nothing about the stopped
    // timer.
    QVERIFY(LetOneMsTimersFire(20));
    QCOMPARE(ticks, stopped);
}

void MainWindowTest::exceptionInHandlerIsReported()
{
    QtPlatform platform;
    // The report of the exception uses this title, which is compared below.
    platform.SetTitle(u"Tessaline");
    RecordingEvents events;
    events.throwOnAdd = true;
    auto view = platform.CreateMainWindow(events);
    auto* window = dynamic_cast<QMainWindow*>(view.get());
    ShowAndWait(window);
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    // Through the application's event delivery, as a real click arrives.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(script.Seen().size(), 1);
    const SeenModal seen = script.Seen().front();
    QCOMPARE(seen.title, QStringLiteral("Tessaline"));
    // The exception said "Disk on fire"; the report adds the full stop.
    QCOMPARE(seen.text, QStringLiteral("Disk on fire."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // The window goes on working.
    events.throwOnAdd = false;
    events.calls.clear();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    // Looks for the one name only, because paint and activation calls may have been recorded
    // beside it.
    QVERIFY(events.calls.contains("OnSaveAs"));
}

void MainWindowTest::exceptionInTimerTickIsReported()
{
    QtPlatform platform;
    int ticks = 0;
    auto timer = platform.CreateTimer([&ticks] {
        // Counts before throwing, and throws on the first tick only, so the later ticks can show
        // that the timer survived the exception.
        if (++ticks == 1)
            throw std::runtime_error("");
    });
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::Ok));
    timer->Start(1);
    QTRY_VERIFY(!script.Seen().isEmpty());
    const SeenModal seen = script.Seen().front();
    // The timer goes on ticking after the report.
    QTRY_VERIFY(ticks > 3);
    timer->Stop();
    // An exception without a message gives an empty report.
    QCOMPARE(seen.text, QString());
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

void MainWindowTest::postMinimizeMinimises()
{
    QtPlatform platform;
    TForm1 form(platform);
    QMainWindow* window = MainWindowOf(form);
    ShowAndWait(window);
    form.View->PostMinimize();
    // Queued: nothing happens before the event loop runs.
    QVERIFY(!window->isMinimized());
    QTRY_VERIFY(window->isMinimized());
}

// Whatever the kernel's release, Linux is no Windows version: a release such as
// 4.19 must not be read as an older Windows, which would reorder Add's batch.
void MainWindowTest::reportsNoWindowsVersion()
{
    QtPlatform platform;
    int major = -1;
    int minor = -1;
    // Only the returned false is checked; nothing is asked of the two numbers.
    QVERIFY(!platform.GetVersion(major, minor));
}

// X wherever an X server is there, unless the user chose a platform; Wayland
// stays the fallback of an X server that refuses the connection.
void MainWindowTest::windowSystemChoice_data()
{
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("chosen");
    const QStringList none;
    QTest::newRow("Wayland session with Xwayland") << ""
                                                   << ":0"
                                                   << "wayland-0" << none << "xcb;wayland";
    QTest::newRow("X alone") << ""
                             << ":0"
                             << "" << none << "xcb";
    QTest::newRow("Wayland alone") << ""
                                   << ""
                                   << "wayland-0" << none << "";
    QTest::newRow("user's QT_QPA_PLATFORM") << "wayland"
                                            << ":0"
                                            << "wayland-0" << none << "";
    QTest::newRow("-platform NAME") << ""
                                    << ":0"
                                    << "wayland-0" << QStringList{"-platform", "wayland"} << "";
    QTest::newRow("--platform=NAME") << ""
                                     << ":0"
                                     << "wayland-0" << QStringList{"--platform=wayland", "a.001"} << "";
}

void MainWindowTest::windowSystemChoice()
{
    QFETCH(QString, qpaPlatform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QStringList, arguments);
    QFETCH(QString, chosen);
    std::vector<std::string> argv;
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    // The three values are passed in rather than read from the environment, so the test need not
    // change its own. All are strings, so the compiler would not notice a wrong order.
    const tess::qt::SessionDisplays session{qpaPlatform.toStdString(), display.toStdString(),
                                            waylandDisplay.toStdString()};
    QCOMPARE(QString::fromStdString(tess::qt::ChosenQpaPlatform(session, argv)), chosen);
}

// The test class with its Q_OBJECT is defined in a .cpp file, so the code moc generates for it has
// to be included at the end, after the class definition.
TESS_GUI_TEST_MAIN(MainWindowTest)

#include "test_mainwindow.moc"
