// The file list on the real main window: the buttons clicked with the mouse,
// entries selected by clicking them, the refusals read and answered, files
// added through Qt's own file dialog, and the folder of the last Add kept in
// the real settings file.
#include <memory>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "common/DirectoryMemory.h"
#include "gui/support/GuiSession.h"
#include "gui/support/GuiTestMain.h"
#include "gui/support/ModalScript.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

using tess::TForm1;
using tess::qt::QtPlatform;

namespace {

// Checks the list-editing buttons by comparing the entries and the selected row before and after
// each click. A case builds a MainWindow, fills its list with SetList, queues the answers to
// expected dialogs in a ModalScript, clicks, and waits for the script before comparing. The
// answers must be queued before the click that opens the dialog. The state shared between windows
// is the settings file, which init() removes and the helpers below find and read.
struct MainWindow : GuiSession {
    // The buttons by the names the cases' table holds.
    using GuiSession::Click;
    // The using declaration above keeps the base overloads visible; without it this one would hide
    // them and the inner call could not reach them.
    void Click(const QString& button) const { Click(qPrintable(button)); }
    // Selects an entry as a person does: a click on it.
    void ClickEntry(int row) const
    {
        QListWidgetItem* item = list->item(row);
        // Scrolling comes first, so that the entry's rectangle lies in the visible part. That
        // rectangle is in viewport coordinates, which is why the click goes to the viewport and
        // not to the list itself.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
};

// Lets a case write a whole list as one word: "AB" becomes "/data/A", "/data/B", and an empty
// string gives an empty list.
QStringList Letters(const QString& letters)
{
    QStringList entries;
    for (QChar letter : letters)
        entries << QStringLiteral("/data/") + letter;
    return entries;
}

QString SettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Tessaline/Tessaline.ini"));
}

QString StoredInputDir()
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // QSettings separates groups with slashes, so the backslashes of the key are turned first. A
    // missing file or value reads as an empty string.
    return settings.value(QString::fromUtf8(tess::kInputDirKey).replace(u'\\', u'/') + QStringLiteral("/Default"))
        .toString();
}

} // namespace

class FileListTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each row of its table, so no case starts
    // with a folder remembered by an earlier one.
    void init() { QFile::remove(SettingsFile()); }

    void editButtons_data();
    void editButtons();
    void addChoosesSeveralFilesAndRemembersTheFolder();
    void addCancelledChangesNothing();
    void nothingChangesWhileJoining();
};

// Qt Test pairs this table with editButtons() by the _data suffix. The values of a row must follow
// the order and types of the columns.
void FileListTest::editButtons_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("selectedAfter");

    const QString none;
    const QString noItems = QStringLiteral("There are no items in the list.");
    const QString onlyOne = QStringLiteral("There is only one item in the list.");
    const QString mustSelect = QStringLiteral("An item must be selected!");
    for (const char* button : {"Button3", "Button4", "Button5"})
        QTest::addRow("%s on an empty list", button) << "" << -1 << button << noItems << "" << -1;
    QTest::newRow("Up with one selected entry") << "A" << 0 << "Button3" << onlyOne << "A" << 0;
    // Nothing is selected here, yet the refusal is about the single item: the count is judged
    // before the selection.
    QTest::newRow("Down with one entry") << "A" << -1 << "Button4" << onlyOne << "A" << -1;
    QTest::newRow("Delete the one entry") << "A" << 0 << "Button5" << none << "" << -1;
    for (const char* button : {"Button3", "Button4", "Button5"})
        QTest::addRow("%s without a selection", button) << "ABC" << -1 << button << mustSelect << "ABC" << -1;
    QTest::newRow("Up on the top") << "ABC" << 0 << "Button3" << QStringLiteral("Item is on the top.") << "ABC" << 0;
    QTest::newRow("Down on the bottom") << "ABC" << 2 << "Button4" << QStringLiteral("Item is on the bottom.") << "ABC"
                                        << 2;
    // The selection travels with the moved entry: C goes from row 2 to row 1 and stays selected.
    QTest::newRow("Up from the bottom") << "ABC" << 2 << "Button3" << none << "ACB" << 1;
    QTest::newRow("Down from the top") << "ABC" << 0 << "Button4" << none << "BAC" << 1;
    // C slides into row 1 and is selected there. When the last row goes, as in the next case, the
    // selection falls back to the new last row, 1.
    QTest::newRow("Delete in the middle") << "ABC" << 1 << "Button5" << none << "AC" << 1;
    QTest::newRow("Delete the last") << "ABC" << 2 << "Button5" << none << "AB" << 1;
    QTest::newRow("Clear All") << "ABC" << 1 << "Button6" << none << "" << -1;
    // Unlike the other three buttons, Clear All gives no refusal on an empty list.
    QTest::newRow("Clear All on an empty list") << "" << -1 << "Button6" << none << "" << -1;
}

void FileListTest::editButtons()
{
    QFETCH(QString, before);
    QFETCH(int, selected);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, after);
    QFETCH(int, selectedAfter);

    MainWindow w;
    w.SetList(Letters(before));
    if (selected >= 0)
        w.ClickEntry(selected);
    // Confirms the starting selection, so that a click that missed its entry is not blamed on the
    // button.
    QCOMPARE(w.SelectedRows(), selected >= 0 ? QList<int>{selected} : QList<int>{});

    ModalScript script;
    if (!message.isEmpty())
        script.Then(ModalScript::Press(QMessageBox::Ok));
    w.Click(button);
    QVERIFY2(script.WaitDone(5000), qPrintable(script.Describe()));
    if (message.isEmpty()) {
        // No answer was queued, so a box that appears here is one the row did not expect.
        QVERIFY2(script.Seen().isEmpty(), qPrintable(script.Describe()));
    } else {
        // QCOMPARE leaves the function on a mismatch, so the index below is reached only with one
        // box seen.
        QCOMPARE(script.Seen().size(), 1);
        const SeenModal& box = script.Seen()[0];
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(w.Entries(), Letters(after));
    QCOMPARE(w.SelectedRows(), selectedAfter >= 0 ? QList<int>{selectedAfter} : QList<int>{});
}

void FileListTest::addChoosesSeveralFilesAndRemembersTheFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The names are deliberately out of alphabetical order, so a sorted list would fail the check
    // below; a space and non-ASCII letters are covered too.
    const QStringList chosen = {dir.filePath(QStringLiteral("c.bin")), dir.filePath(QStringLiteral("a b.bin")),
                                dir.filePath(QStringLiteral("\u00e9\u65e5.bin"))};
    for (const QString& path : chosen) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The remembered folder ends in a slash, while the dialog reports its directory without one.
    const QString folder = dir.path() + u'/';

    {
        MainWindow w;
        w.SetList(Letters(QStringLiteral("XY")));
        // An entry is selected beforehand, so that the cleared selection after Add can be noticed.
        w.ClickEntry(1);
        ModalScript script;
        script.Then(ModalScript::Choose(chosen));
        w.Click(QStringLiteral("Button1"));
        QVERIFY2(script.WaitDone(5000), qPrintable(script.Describe()));
        QCOMPARE(script.Seen().size(), 1);
        // Appended in the order chosen, nothing selected.
        QCOMPARE(w.Entries(), Letters(QStringLiteral("XY")) + chosen);
        QCOMPARE(w.SelectedRows(), QList<int>{});
        QCOMPARE(StoredInputDir(), folder);
    }

    {
        // The next run's dialog opens in the remembered folder.
        MainWindow next;
        // The folder is already loaded once the window is built, before any button is clicked.
        QCOMPARE(tess::qt::ToQString(next.form.InputDir), folder);
        ModalScript script;
        script.Then(ModalScript::CancelDialog());
        next.Click(QStringLiteral("Button1"));
        QVERIFY2(script.WaitDone(5000), qPrintable(script.Describe()));
        QCOMPARE(script.Seen().size(), 1);
        QCOMPARE(script.Seen()[0].directory, dir.path());
    }

    // And it follows the settings file, not the dialog's own memory.
    QTemporaryDir elsewhere;
    {
        // The block ends this object, which writes the value out before the third window is built.
        // The key must be put together as in StoredInputDir().
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QString::fromUtf8(tess::kInputDirKey).replace(u'\\', u'/') + QStringLiteral("/Default"),
                          elsewhere.path() + u'/');
    }
    MainWindow third;
    ModalScript thirdScript;
    thirdScript.Then(ModalScript::CancelDialog());
    third.Click(QStringLiteral("Button1"));
    QVERIFY2(thirdScript.WaitDone(5000), qPrintable(thirdScript.Describe()));
    QCOMPARE(thirdScript.Seen().size(), 1);
    QCOMPARE(thirdScript.Seen()[0].directory, elsewhere.path());
}

void FileListTest::addCancelledChangesNothing()
{
    MainWindow w;
    w.SetList(Letters(QStringLiteral("AB")));
    w.ClickEntry(0);
    ModalScript script;
    script.Then(ModalScript::CancelDialog());
    w.Click(QStringLiteral("Button1"));
    QVERIFY2(script.WaitDone(5000), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 1);
    QCOMPARE(w.Entries(), Letters(QStringLiteral("AB")));
    QCOMPARE(w.SelectedRows(), QList<int>{0});
    // Holds because init() removed the file: neither opening the window nor a cancelled dialog may
    // create it.
    QVERIFY(!QFile::exists(SettingsFile()));
}

void FileListTest::nothingChangesWhileJoining()
{
    MainWindow w;
    w.SetList(Letters(QStringLiteral("ABC")));
    w.ClickEntry(1);
    // What a running join leaves for the window: Joining set and a progress
    // window for the activation and paint handlers.
    tess::TForm2 progress(w.platform, w.form);
    progress.MainForm = &w.form;
    w.form.ProgressForm = &progress;
    w.form.Joining = 1;

    ModalScript script;
    for (const char* button : {"Button1", "Button3", "Button4", "Button5", "Button6"})
        w.Click(QString::fromUtf8(button));
    QVERIFY(script.WaitDone(5000));
    // Reset before the remaining checks, because a failing one returns at once and would leave the
    // window to be destroyed with Joining still set.
    w.form.Joining = 0;
    QVERIFY2(script.Seen().isEmpty(), qPrintable(script.Describe()));
    QCOMPARE(w.Entries(), Letters(QStringLiteral("ABC")));
    QCOMPARE(w.SelectedRows(), QList<int>{1});
}

TESS_GUI_TEST_MAIN(FileListTest)

#include "test_filelist.moc"
