// Whole joins on the real windows: real files in a temporary folder, the real
// Qt file dialogs, the real join timer, every box answered by clicking it.
#include <csignal>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "SlowFsMount.h"
#include "faultfs/FaultFsMount.h"

#include "gui/support/EventWaits.h"
#include "gui/support/GuiSession.h"
#include "gui/support/GuiTestMain.h"
#include "gui/support/JoinFiles.h"
#include "gui/support/JoinTexts.h"
#include "gui/support/ModalScript.h"
#include "join/ChunkWorker.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "shell/Unit1.h"

using tess::TForm1;
using tess::qt::QtPlatform;

namespace {

const QString kUnreadableTail = QStringLiteral("\nFile is missing or wrong character with diacritics is in the name of "
                                               "the file.\nTry removing/substituting characters with diacritics.");

// Random contents make a lost, repeated or swapped piece of a join show up in a byte comparison,
// which a constant filling would hide. The bytes differ from run to run, so a test has to keep
// them to compare with.
QByteArray RandomBytes(int size)
{
    // Left unfilled because the loop below sets each byte; bounded(256) gives 0 to 255, so any
    // byte value can occur.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// lstat looks at the name itself and does not follow a link, so a dangling link counts as existing
// here, where QFile::exists would say no. A failure of lstat for another reason also reads as
// absent.
bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

struct Session : GuiSession {};

// A file-size limit for this process, as a full disk would stop writes;
// SIGXFSZ is ignored so that the write fails with EFBIG instead.
class FileSizeLimit {
public:
    // Lowers only the soft limit. The hard one stays as it was, because an ordinary process could
    // not raise it again and the destructor would fail to restore it. The limit holds for every
    // file the process writes, so inputs have to be written before an object of this class is
    // made.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit drops: by default the signal ends the process, and there must
        // be no moment with a low limit and the default action.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order, the limit first and the handler second, for the same reason.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the limit and the handler a second time, at the end of its own life, so
    // copying is ruled out.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = SIG_DFL;
};

// A thin disk that runs out: an ext4 image larger than the small tmpfs it
// lies on, on a loop device. Writes land in the page cache and succeed; the
// device fails only when they are written back. Needs root, a private mount
// namespace and a loop device; Why() says what was missing.
class ThinDisk {
public:
    ThinDisk(const QString& backing, const QString& mountPoint) : m_backing(backing), m_mountPoint(mountPoint)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            m_why = QStringLiteral("no private mount namespace here");
            return;
        }
        if (!QDir().mkpath(backing) || !QDir().mkpath(mountPoint) ||
            ::mount("tessaline-thin", QFile::encodeName(backing).constData(), "tmpfs", 0, "size=12m") != 0) {
            m_why = QStringLiteral("cannot mount a small file system here");
            return;
        }
        m_image = backing + QStringLiteral("/disk.img");
        QFile image(m_image);
        if (!image.open(QIODevice::WriteOnly) || !image.resize(64 << 20)) {
            m_why = QStringLiteral("cannot make the disk image");
            return;
        }
        image.close();
        if (!Run(QStringLiteral("mkfs.ext4"),
                 {QStringLiteral("-q"), QStringLiteral("-O"), QStringLiteral("^has_journal"), QStringLiteral("-E"),
                  QStringLiteral("nodiscard,lazy_itable_init=0"), m_image}) ||
            !Mount({})) {
            m_why = QStringLiteral("no loop device or no mkfs.ext4 here");
            return;
        }
        m_ready = true;
    }
    ~ThinDisk()
    {
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        ::umount2(QFile::encodeName(m_backing).constData(), MNT_DETACH);
    }
    ThinDisk(const ThinDisk&) = delete;
    ThinDisk& operator=(const ThinDisk&) = delete;

    bool Ready() const { return m_ready; }
    QString Why() const { return m_why; }
    QString Path(const QString& name) const { return m_mountPoint + u'/' + name; }
    // Unmounts and mounts it again, read-only: what is read then comes from
    // the device, not from a cache. Without a journal, what was synced is on
    // the device itself, with nothing to replay.
    bool Remount()
    {
        return ::umount2(QFile::encodeName(m_mountPoint).constData(), 0) == 0 && Mount(QStringLiteral("ro"));
    }

private:
    static bool Run(const QString& program, const QStringList& arguments)
    {
        return QProcess::execute(program, arguments) == 0;
    }
    bool Mount(const QString& options)
    {
        const QString all = QStringLiteral("loop,nodiscard") + (options.isEmpty() ? QString() : u',' + options);
        return Run(QStringLiteral("mount"), {QStringLiteral("-o"), all, m_image, m_mountPoint});
    }

    QString m_backing, m_mountPoint, m_image, m_why;
    bool m_ready = false;
};

// Joins `inputs` over the existing file `output`, answering Yes to the
// overwrite question; the text of the box that ended the join.
QString JoinOver(const QStringList& inputs, const QString& output)
{
    Session s;
    s.SetList(inputs);
    ModalScript script;
    script.Then(ModalScript::Choose(output))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    if (!script.WaitDone() || script.Seen().size() != 3)
        return script.Describe();
    return script.Seen().back().text;
}

} // namespace

class JoinTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void joinsRealFilesThroughTheDialogs();
    void refusesEditsSaveCloseAndResizeWhileJoining();
    void breakQuestionAnsweredNoGoesOn();
    void breakQuestionAnsweredYesStops_data();
    void breakQuestionAnsweredYesStops();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void unreadableInputIsReportedAndLogged_data();
    void unreadableInputIsReportedAndLogged();
    void logThatIsAFifoIsLeftAlone();
    void logNeverReplacesAFileOfTheJoin_data();
    void logNeverReplacesAFileOfTheJoin();
    void outputAmongInputsIsRefused_data();
    void outputAmongInputsIsRefused();
    void fifoAsOutputCannotBeOpened();
    void fullDiskStopsTheJoin();
    void deviceFailingAtWritebackKeepsTheOldFile();
    void refusedJoinKeepsTheFileItWouldReplace_data();
    void refusedJoinKeepsTheFileItWouldReplace();
    void replacedFileKeepsItsPermissionBits_data();
    void replacedFileKeepsItsPermissionBits();
    void linkToAnExistingFileReplacesTheTarget();
    void inputDeletedAfterMeasuringStopsTheJoin();
    void inputChangingSizeWhileJoined_data();
    void inputChangingSizeWhileJoined();
    void outputFolderOnReadOnlyFileSystem();
    void danglingLinkAsOutput_data();
    void danglingLinkAsOutput();
    void namesOfFourThousandBytes();
    void fiftyThousandEntries();
    void failuresOnlyAFileSystemGives_data();
    void failuresOnlyAFileSystemGives();
    void slowOutputAnswersWhileAChunkIsInFlight_data();
    void slowOutputAnswersWhileAChunkIsInFlight();
    void slowOutputRefusesEditsAndCloseWhileAChunkIsInFlight();
    void slowInputAnswersWhileTheProbeReadsIt();

private:
    QString Path(const QString& name) const { return m_scratch->Path(name); }
    // A slow device over the folder "device" (files put there appear under
    // "slow"), and two local parts for a join onto it: each one chunk that
    // the device takes 1.5 s to write. Its calls wait while the file Gate()
    // exists (SlowFsGate).
    std::unique_ptr<SlowFsMount> MountSlowDevice(QStringList& parts, QByteArray& joined) const;
    std::string Gate() const { return QFile::encodeName(Path(QStringLiteral("gate"))).toStdString(); }
    // Files named by number, five bytes each: enough ticks that a join runs
    // for a second or more while writing little.
    QStringList ManySmallFiles(int count, QByteArray& joined) const;

    // One folder per test or data row, so that files, links and logs of one run cannot reach the
    // next.
    std::unique_ptr<ScratchFolder> m_scratch;
};

// Runs before each test and each data row. Several tests name log.txt without a folder and expect
// it beside their inputs, so they count on the scratch folder being the working folder.
void JoinTest::init()
{
    m_scratch = std::make_unique<ScratchFolder>();
}

// Runs after a failed or skipped test as well. The test's locals, its Session among them, are
// destroyed by then, as the test method has already returned.
void JoinTest::cleanup()
{
    m_scratch.reset();
}

// Returns the paths in join order and puts the expected output into joined. At five bytes a file,
// 300 files give 1,500 bytes, so a DoneBytes value divided by five tells how many files are
// through.
QStringList JoinTest::ManySmallFiles(int count, QByteArray& joined) const
{
    return m_scratch->SmallFiles(count, joined);
}

// Takes the whole path a user takes: inputs through the open dialog, output through the save
// dialog, then the box at the end. These are the three entries expected in Seen().
void JoinTest::joinsRealFilesThroughTheDialogs()
{
    const QString first = Path(QStringLiteral("first.bin"));
    // An empty file between two others adds nothing to the output and must not end the join early.
    const QString empty = Path(QStringLiteral("empty.bin"));
    // The name mixes spaces, Latin-1 letters and letters beyond Latin-1, so a conversion that
    // loses any of them on the way from the dialog to the file makes the join fail.
    const QString odd = Path(QStringLiteral("name with spaces \u00e9\u00df \u65e5\u672c.dat"));
    const QString last = Path(QStringLiteral("last.bin"));
    const QByteArray firstBytes = RandomBytes(150'000);
    const QByteArray oddBytes = RandomBytes(70'001);
    WriteFile(first, firstBytes);
    WriteFile(empty, {});
    WriteFile(odd, oddBytes);
    WriteFile(last, "end");
    const QString output = Path(QStringLiteral("joined output.bin"));

    Session s;
    ModalScript script;
    script.Then(ModalScript::Choose({first, empty, odd, last}));
    s.Click("Button1");
    QCOMPARE(s.Entries(), (QStringList{first, empty, odd, last}));

    // Set while the final box is open, since the order is what counts: the progress window has to
    // be gone and Joining cleared before the box shows. A check after WaitDone could not tell
    // whether they went before or after it.
    bool progressGoneAtEnd = false;
    script.Then(ModalScript::Choose(output))
        .Then(ModalScript::While([&] { progressGoneAtEnd = !ProgressWindow() && !s.form.Joining; },
                                 ModalScript::Press(QMessageBox::Ok)));
    s.Click("Button2");
    // Save As returns with the join launched and its window up.
    QWidget* progress = ProgressWindow();
    QVERIFY(progress);
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Joinng progress"));
    QVERIFY(s.form.Joining);

    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    const SeenModal& end = script.Seen()[2];
    QCOMPARE(end.title, QStringLiteral("Info"));
    QVERIFY2(kFinished.match(end.text).hasMatch(), qPrintable(end.text));
    QCOMPARE(end.icon, QMessageBox::NoIcon);
    QVERIFY(progressGoneAtEnd);
    // The four parts in list order: 150,000 + 0 + 70,001 + 3 = 220,004 bytes.
    QVERIFY(ReadFile(output) == firstBytes + oddBytes + "end");
    // The inputs are read, never changed.
    QVERIFY(ReadFile(first) == firstBytes);
    QVERIFY(ReadFile(odd) == oddBytes);
}

void JoinTest::refusesEditsSaveCloseAndResizeWhileJoining()
{
    QByteArray joined;
    const QStringList parts = ManySmallFiles(400, joined);
    const QString output = Path(QStringLiteral("out.bin"));
    Session s;
    s.SetList(parts);
    s.form.ListBox1.Select(1);
    const QSize size = s.window->size();

    ModalScript script;
    script.Then(ModalScript::Choose(output));
    s.Click("Button2");
    QVERIFY(s.form.Joining);

    // No box and no dialog may open for any of these.
    for (const char* button : {"Button2", "Button1", "Button3", "Button4", "Button5", "Button6"})
        s.Click(button);
    QCOMPARE(s.Entries(), parts);
    QCOMPARE(s.list->currentRow(), 1);
    QVERIFY(s.list->item(1)->isSelected());
    QVERIFY(!s.window->close());
    const ResizeRecorder resizes(s.window);
    s.window->resize(size + QSize(100, 60));
    // The new size reaches the window, which then goes back to its own.
    QTRY_VERIFY(resizes.Saw(size + QSize(100, 60)));
    QTRY_COMPARE(s.window->size(), size);
    QVERIFY(s.window->isVisible());
    QVERIFY2(s.form.Joining, "the join ended before the refusals were checked");

    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join('\n')));
    QCOMPARE(script.Seen().size(), 2);
    QVERIFY2(kFinished.match(script.Seen()[1].text).hasMatch(), qPrintable(script.Seen()[1].text));
    QVERIFY(ReadFile(output) == joined);
    // Idle again: the window closes.
    QVERIFY(s.window->close());
}

void JoinTest::breakQuestionAnsweredNoGoesOn()
{
    QByteArray joined;
    const QStringList parts = ManySmallFiles(300, joined);
    const QString output = Path(QStringLiteral("out.bin"));
    Session s;
    s.SetList(parts);
    ModalScript script;
    script.Then(ModalScript::Choose(output));
    s.Click("Button2");
    // A chunk a step, so that the join lasts long enough to be interrupted.
    s.form.Join.StepBudgetSeconds = 0;
    QVERIFY(RunUntil([&] { return s.form.Join.DoneBytes > 50; }));
    QVERIFY2(s.form.Joining, "the join ended before it could be interrupted");

    // While the question is open the join stands still.
    double doneWhenAsked = -1;
    double doneBeforeAnswer = -2;
    script.Then(ModalScript::While(
        [&] {
            doneWhenAsked = s.form.Join.DoneBytes;
            QVERIFY(LetOneMsTimersFire(50));
            doneBeforeAnswer = s.form.Join.DoneBytes;
        },
        ModalScript::Press(QMessageBox::No)));
    QWidget* progress = ProgressWindow();
    QVERIFY(progress);
    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QCOMPARE(doneBeforeAnswer, doneWhenAsked);
    QVERIFY(progress->isVisible());

    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    const SeenModal& question = script.Seen()[1];
    QCOMPARE(question.text, QStringLiteral("Do you want to break joining?"));
    QCOMPARE(question.title, QStringLiteral("Tessaline"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.icon, QMessageBox::NoIcon);
    QVERIFY2(kFinished.match(script.Seen()[2].text).hasMatch(), qPrintable(script.Seen()[2].text));
    QVERIFY(ReadFile(output) == joined);
}

// Both ways of asking for a break lead to the same question. They differ in what happens to the
// window after Yes: the close box hides it, the button leaves it up until the join ends.
void JoinTest::breakQuestionAnsweredYesStops_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("close box") << true;
}

void JoinTest::breakQuestionAnsweredYesStops()
{
    QFETCH(bool, closeBox);
    QByteArray joined;
    const QStringList parts = ManySmallFiles(300, joined);
    const QString output = Path(QStringLiteral("out.bin"));
    Session s;
    s.SetList(parts);
    ModalScript script;
    script.Then(ModalScript::Choose(output));
    s.Click("Button2");
    // A chunk a step, so that the join lasts long enough to be interrupted.
    s.form.Join.StepBudgetSeconds = 0;
    QVERIFY(RunUntil([&] { return s.form.Join.DoneBytes > 100; }));
    QVERIFY2(s.form.Joining, "the join ended before it could be interrupted");

    QWidget* progress = ProgressWindow();
    QVERIFY(progress);
    QVERIFY(progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value() > 0);
    script.Then(ModalScript::Press(QMessageBox::Yes));
    if (closeBox) {
        QVERIFY(progress->close());
        // Hidden at once; the join ends at its next read.
        QVERIFY(progress->isHidden());
    } else {
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QVERIFY(progress->isVisible());
    }
    QVERIFY(s.form.Joining);

    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(script.Seen()[1].text, QStringLiteral("Do you want to break joining?"));
    const SeenModal& end = script.Seen()[2];
    QCOMPARE(end.title, QStringLiteral("Info"));
    QVERIFY2(kBroken.match(end.text).hasMatch(), qPrintable(end.text));
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);

    // A broken join saves nothing and leaves nothing behind.
    QVERIFY(!QFile::exists(output));
    QCOMPARE(HiddenBeside(output), QStringList());
}

void JoinTest::overwriteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No: the dialog comes back") << int(QMessageBox::No);
    QTest::newRow("Cancel: nothing changes") << int(QMessageBox::Cancel);
    QTest::newRow("Yes: overwritten") << int(QMessageBox::Yes);
}

// The number of windows depends on the answer. Yes gives three: dialog, question, final box. No
// gives four, as the dialog comes a second time and takes another name. Cancel gives two and no
// join.
void JoinTest::overwriteQuestion()
{
    QFETCH(int, answer);
    const QString input = Path(QStringLiteral("in.bin"));
    const QByteArray inputBytes = RandomBytes(5000);
    WriteFile(input, inputBytes);
    const QString existing = Path(QStringLiteral("existing.bin"));
    WriteFile(existing, "keep me");
    const QString other = Path(QStringLiteral("other.bin"));

    Session s;
    s.SetList({input});
    // Kept to show that Cancel leaves the form's remembered output folder alone, even though a
    // file had been chosen in the dialog.
    const tess::WideString outputDirBefore = s.form.OutputDir;
    ModalScript script;
    script.Then(ModalScript::Choose(existing)).Then(ModalScript::Press(QMessageBox::StandardButton(answer)));
    if (answer == QMessageBox::No)
        script.Then(ModalScript::Choose(other));
    if (answer != QMessageBox::Cancel)
        script.Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    // After Cancel no further step is queued, so a box that appeared all the same would be found
    // here.
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join('\n')));

    const SeenModal& question = script.Seen()[1];
    QCOMPARE(question.text, QStringLiteral("File already exists. Overwrite?"));
    QCOMPARE(question.title, QStringLiteral("Tessaline"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(question.icon, QMessageBox::NoIcon);

    switch (answer) {
    // Entry 2 is the second dialog, not a box. The first choice must keep its old bytes, and the
    // join goes to the second.
    case QMessageBox::No:
        QCOMPARE(script.Seen().size(), 4);
        QVERIFY(!script.Seen()[2].isBox);
        // The dialog comes back where the user left it, so that a second choice starts from the first.
        QCOMPARE(script.Seen()[2].directory, QFileInfo(existing).absolutePath());
        QCOMPARE(script.Seen()[2].fileName, QStringLiteral("existing.bin"));
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
        QVERIFY(ReadFile(other) == inputBytes);
        break;
    case QMessageBox::Cancel:
        QCOMPARE(script.Seen().size(), 2);
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
        QVERIFY(!Exists(other));
        QVERIFY(s.form.OutputDir == outputDirBefore);
        break;
    // Yes: the old seven bytes are replaced by the 5,000 of the input.
    default:
        QCOMPARE(script.Seen().size(), 3);
        QVERIFY(ReadFile(existing) == inputBytes);
        break;
    }
    // With Cancel the last window seen is the question itself, so there is no closing text to
    // match.
    if (answer != QMessageBox::Cancel)
        QVERIFY2(kFinished.match(script.Seen().back().text).hasMatch(), qPrintable(script.Seen().back().text));
    QVERIFY(!s.form.Joining);
}

// Five ways for a name in the list to be no readable file. Each has to end in the same report.
void JoinTest::unreadableInputIsReportedAndLogged_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("directory") << "directory";
    QTest::newRow("path through a file") << "through";
    QTest::newRow("FIFO") << "fifo";
}

void JoinTest::unreadableInputIsReportedAndLogged()
{
    QFETCH(QString, kind);
    const QString good = Path(QStringLiteral("good.bin"));
    WriteFile(good, "data");
    // Latin-1 letters go to the log as their own byte, others as '?'.
    const QString name = QStringLiteral("bad \u00e9\u65e5");
    const QByteArray nameInLog = QByteArrayLiteral("bad \xe9?");
    QString bad = Path(name);
    const QByteArray badPath = QFile::encodeName(bad);
    if (kind == QLatin1String("dangling")) {
        QCOMPARE(::symlink("nowhere", badPath.constData()), 0);
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(bad));
    } else if (kind == QLatin1String("through")) {
        bad = good + u'/' + name;
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(badPath.constData(), 0600), 0);
    }
    // Only the first unreadable input is named.
    const QString alsoMissing = Path(QStringLiteral("also missing"));
    const QString output = Path(QStringLiteral("out.bin"));

    Session s;
    s.SetList({good, bad, alsoMissing});
    ModalScript script;
    script.Then(ModalScript::Choose(output)).Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    const SeenModal& report = script.Seen()[1];
    QCOMPARE(report.text, QStringLiteral("Cannot open \"") + bad + u'"' + kUnreadableTail);
    QCOMPARE(report.title, QStringLiteral("Tessaline - Error"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    const QByteArray badInLog = kind == QLatin1String("through")
                                    ? QFile::encodeName(good) + '/' + nameInLog
                                    : QFile::encodeName(m_scratch->Folder()) + '/' + nameInLog;
    QCOMPARE(ReadFile(QStringLiteral("log.txt")), QByteArray("Cannot open \"") + badInLog + '"');
    // A refused join creates no output.
    QVERIFY(!QFile::exists(output));
    QCOMPARE(HiddenBeside(output), QStringList());
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);
}

// A FIFO named log.txt in the working folder would block the window for ever
// once the report's box is answered: the log is skipped instead.
void JoinTest::logThatIsAFifoIsLeftAlone()
{
    QCOMPARE(::mkfifo("log.txt", 0600), 0);
    const QString missing = Path(QStringLiteral("missing.bin"));
    Session s;
    s.SetList({missing});
    ModalScript script;
    script.Then(ModalScript::Choose(Path(QStringLiteral("out.bin")))).Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    QCOMPARE(script.Seen()[1].text, QStringLiteral("Cannot open \"") + missing + u'"' + kUnreadableTail);
    // Checks the name itself with lstat. It must still be a FIFO, so the log was neither written
    // to it nor put in its place as a regular file.
    struct stat st {};
    QCOMPARE(::lstat("log.txt", &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY(!s.form.Joining);
}

void JoinTest::logNeverReplacesAFileOfTheJoin_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("an input named log.txt") << "input";
    QTest::newRow("hard link to an input") << "hard input";
    QTest::newRow("symbolic link to an input") << "symlink input";
    QTest::newRow("hard link to the output") << "hard output";
    QTest::newRow("symbolic link to the output") << "symlink output";
}

// log.txt in the current folder is another name of a listed input or of the
// output: the report is shown as always, and the file keeps its bytes.
void JoinTest::logNeverReplacesAFileOfTheJoin()
{
    QFETCH(QString, kind);
    const QString input = Path(kind == QLatin1String("input") ? QStringLiteral("log.txt") : QStringLiteral("in.bin"));
    const QString output = Path(QStringLiteral("out.bin"));
    WriteFile(input, "the input");
    // The output is replaced only by a join that finished.
    WriteFile(output, "the old output");
    const QByteArray target = QFile::encodeName(kind.endsWith(QLatin1String("output")) ? output : input);
    if (kind.startsWith(QLatin1String("hard")))
        QCOMPARE(::link(target.constData(), "log.txt"), 0);
    else if (kind.startsWith(QLatin1String("symlink")))
        QCOMPARE(::symlink(target.constData(), "log.txt"), 0);
    const QString missing = Path(QStringLiteral("missing.bin"));

    Session s;
    s.SetList({input, missing});
    ModalScript script;
    script.Then(ModalScript::Choose(output))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(script.Seen()[2].text, QStringLiteral("Cannot open \"") + missing + u'"' + kUnreadableTail);
    QCOMPARE(ReadFile(input), QByteArray("the input"));
    QCOMPARE(ReadFile(output), QByteArray("the old output"));
    QVERIFY(!s.form.Joining);
}

void JoinTest::outputAmongInputsIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("same name") << "same";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("hard link") << "hardlink";
}

// Chooses as output a file that is also an input, under its own name or through a link. Comparing
// names would catch only the first row; the other two need the files themselves to be compared.
void JoinTest::outputAmongInputsIsRefused()
{
    QFETCH(QString, kind);
    const QString first = Path(QStringLiteral("first.bin"));
    const QString second = Path(QStringLiteral("second \u00e9.bin"));
    const QByteArray secondBytes = RandomBytes(3000);
    WriteFile(first, "first");
    WriteFile(second, secondBytes);
    QString output = second;
    if (kind == QLatin1String("symlink")) {
        output = Path(QStringLiteral("link"));
        QVERIFY(QFile::link(second, output));
    } else if (kind == QLatin1String("hardlink")) {
        output = Path(QStringLiteral("hard"));
        // QFile::link makes a symbolic link on Unix, so the hard link takes the system call.
        QCOMPARE(::link(QFile::encodeName(second).constData(), QFile::encodeName(output).constData()), 0);
    }

    Session s;
    s.SetList({first, second});
    ModalScript script;
    script.Then(ModalScript::Choose(output))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(script.Seen()[1].text, QStringLiteral("File already exists. Overwrite?"));
    const SeenModal& report = script.Seen()[2];
    // The report names the entry in the list, not the name chosen in the dialog: with the output
    // "link" it still shows the second input's path, which the user can find in the list.
    QCOMPARE(report.text, QStringLiteral("The output file is also in the file list:\n\"") + second +
                              QStringLiteral("\"\nChoose another output file."));
    QCOMPARE(report.title, QStringLiteral("Tessaline - Error"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    // The input is intact even after Yes to overwriting, so the refusal comes before the output is
    // opened and emptied.
    QVERIFY(ReadFile(second) == secondBytes);
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);
}

// The FIFO exists, so the overwrite question comes first. Opening it for writing with no reader
// would block, and the test expects the report instead of a hanging window.
void JoinTest::fifoAsOutputCannotBeOpened()
{
    const QString input = Path(QStringLiteral("in.bin"));
    WriteFile(input, "data");
    const QString fifo = Path(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    Session s;
    s.SetList({input});
    ModalScript script;
    script.Then(ModalScript::Choose(fifo))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(script.Seen()[1].text, QStringLiteral("File already exists. Overwrite?"));
    const SeenModal& report = script.Seen()[2];
    QCOMPARE(report.text, QStringLiteral("Cannot open output file."));
    QCOMPARE(report.title, QStringLiteral("Error"));
    QCOMPARE(report.icon, QMessageBox::NoIcon);
    QVERIFY(!s.form.Joining);
}

void JoinTest::fullDiskStopsTheJoin()
{
    const QString first = Path(QStringLiteral("first.bin"));
    const QString second = Path(QStringLiteral("second.bin"));
    const QByteArray joined = RandomBytes(40'000) + RandomBytes(40'000);
    WriteFile(first, joined.left(40'000));
    WriteFile(second, joined.mid(40'000));
    const QString output = Path(QStringLiteral("out.bin"));
    constexpr int kLimit = 50'000;

    Session s;
    s.SetList({first, second});
    ModalScript script;
    script.Then(ModalScript::Choose(output)).Then(ModalScript::Press(QMessageBox::Ok));
    {
        const FileSizeLimit limit(kLimit);
        s.Click("Button2");
        QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    }
    QCOMPARE(script.Seen().size(), 2);
    const SeenModal& report = script.Seen()[1];
    QCOMPARE(report.text, QStringLiteral("Joining stopped: cannot write the output file (File too large).\n"
                                         "Nothing was saved, and any earlier file of that name is unchanged."));
    QCOMPARE(report.title, QStringLiteral("Tessaline - Error"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(output));
    QCOMPARE(HiddenBeside(output), QStringList());
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);
}

// Writes that the page cache took and the device then refused: the join
// must not say "Joining finished", and the file it would have replaced must
// be whole on the device afterwards.
void JoinTest::deviceFailingAtWritebackKeepsTheOldFile()
{
    ThinDisk disk(Path(QStringLiteral("backing")), Path(QStringLiteral("disk")));
    if (!disk.Ready())
        QSKIP(qPrintable(disk.Why()));
    const QString output = disk.Path(QStringLiteral("out.bin"));
    const QByteArray old = RandomBytes(1 << 20);
    WriteFile(output, old);
    QCOMPARE(QProcess::execute(QStringLiteral("sync"), {output}), 0);
    const QStringList inputs{Path(QStringLiteral("a.bin")), Path(QStringLiteral("b.bin"))};
    for (const QString& input : inputs)
        WriteFile(input, RandomBytes(15 << 20));

    Session s;
    s.SetList(inputs);
    ModalScript script;
    script.Then(ModalScript::Choose(output))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(60000), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    const SeenModal& report = script.Seen()[2];
    const QRegularExpression writeFailure(
        QStringLiteral(
            R"(^Joining stopped: cannot write the output file \((No space left on device|Input/output error)\)\.\n)") +
        QRegularExpression::escape(
            QStringLiteral("Nothing was saved, and any earlier file of that name is unchanged.")) +
        u'$');
    QVERIFY2(writeFailure.match(report.text).hasMatch(), qPrintable(report.text));
    QCOMPARE(report.title, QStringLiteral("Tessaline - Error"));
    QVERIFY(!s.form.Joining);
    QVERIFY(disk.Remount());
    QVERIFY(ReadFile(output) == old);
    QCOMPARE(HiddenBeside(output), QStringList());
}

void JoinTest::refusedJoinKeepsTheFileItWouldReplace_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a total of zero") << "zero";
    QTest::newRow("an input that cannot be opened") << "missing";
}

// The user agreed to replace the file, but the join never started: the file
// stays as it was.
void JoinTest::refusedJoinKeepsTheFileItWouldReplace()
{
    QFETCH(QString, refusal);
    const QString input = Path(QStringLiteral("in.bin"));
    if (refusal == QLatin1String("zero"))
        WriteFile(input, QByteArray());
    const QString output = Path(QStringLiteral("out.bin"));
    WriteFile(output, "the file the user keeps");

    Session s;
    s.SetList({input});
    ModalScript script;
    script.Then(ModalScript::Choose(output))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(script.Seen()[2].text, refusal == QLatin1String("zero")
                                        ? QStringLiteral("The total size of merged files is zero.")
                                        : QStringLiteral("Cannot open \"") + input + u'"' + kUnreadableTail);
    QCOMPARE(ReadFile(output), QByteArray("the file the user keeps"));
    QCOMPARE(HiddenBeside(output), QStringList());
    QVERIFY(!s.form.Joining);
}

void JoinTest::replacedFileKeepsItsPermissionBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("executable") << 0755;
}

// The replaced file is a new file under the old name: it takes the old one's
// permission bits, so that a private file does not become readable.
void JoinTest::replacedFileKeepsItsPermissionBits()
{
    QFETCH(int, mode);
    const QString input = Path(QStringLiteral("in.bin"));
    const QByteArray bytes = RandomBytes(5000);
    WriteFile(input, bytes);
    const QString output = Path(QStringLiteral("out.bin"));
    WriteFile(output, "old");
    const QByteArray outputName = QFile::encodeName(output);
    QCOMPARE(::chmod(outputName.constData(), static_cast<mode_t>(mode)), 0);

    const QString end = JoinOver({input}, output);
    QVERIFY2(kFinished.match(end).hasMatch(), qPrintable(end));
    QVERIFY(ReadFile(output) == bytes);
    struct stat st {};
    QCOMPARE(::stat(outputName.constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), mode);
}

// A link chosen as the output stands for its target: the target is replaced
// in its own folder, and the link stays a link.
void JoinTest::linkToAnExistingFileReplacesTheTarget()
{
    const QString input = Path(QStringLiteral("in.bin"));
    const QByteArray bytes = RandomBytes(5000);
    WriteFile(input, bytes);
    QVERIFY(QDir().mkdir(Path(QStringLiteral("elsewhere"))));
    const QString target = Path(QStringLiteral("elsewhere/real.bin"));
    WriteFile(target, "old");
    const QString link = Path(QStringLiteral("link.bin"));
    QCOMPARE(::symlink("elsewhere/real.bin", QFile::encodeName(link).constData()), 0);

    const QString end = JoinOver({input}, link);
    QVERIFY2(kFinished.match(end).hasMatch(), qPrintable(end));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(ReadFile(target) == bytes);
    QCOMPARE(HiddenBeside(target), QStringList());
    QCOMPARE(HiddenBeside(link), QStringList());
}

void JoinTest::inputDeletedAfterMeasuringStopsTheJoin()
{
    const QString first = Path(QStringLiteral("first.bin"));
    const QString second = Path(QStringLiteral("second \u00e9\u65e5.bin"));
    const QString third = Path(QStringLiteral("third.bin"));
    const QByteArray firstBytes = RandomBytes(100'000);
    WriteFile(first, firstBytes);
    WriteFile(second, "second");
    WriteFile(third, "third");
    const QString output = Path(QStringLiteral("out.bin"));

    Session s;
    s.SetList({first, second, third});
    ModalScript script;
    script.Then(ModalScript::Choose(output));
    s.Click("Button2");
    QVERIFY(s.form.Joining);
    // Save As has measured every input; the join has not reached the second
    // one yet, and stands still while the question is open.
    double doneWhenDeleted = -1;
    script
        .Then(ModalScript::While(
            [&] {
                doneWhenDeleted = s.form.Join.DoneBytes;
                QFile::remove(second);
            },
            ModalScript::Press(QMessageBox::No)))
        .Then(ModalScript::Press(QMessageBox::Ok));
    QTest::mouseClick(ProgressWindow()->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY(doneWhenDeleted >= 0 && doneWhenDeleted < firstBytes.size());

    QCOMPARE(script.Seen().size(), 3);
    const SeenModal& report = script.Seen()[2];
    QCOMPARE(report.text,
             QStringLiteral("Joining stopped: cannot open \"") + second +
                 QStringLiteral("\".\nNothing was saved, and any earlier file of that name is unchanged."));
    QCOMPARE(report.title, QStringLiteral("Tessaline - Error"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(output));
    QCOMPARE(HiddenBeside(output), QStringList());
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);
}

// An input that grows or shrinks after it was measured would give an output
// of neither length: the join stops with a report that names it, and saves
// nothing.
void JoinTest::inputChangingSizeWhileJoined_data()
{
    QTest::addColumn<int>("newSize"); // of the first input, once its first chunk is written
    QTest::newRow("grows") << 1'500'000;
    QTest::newRow("shrinks ahead of the reading") << 300'000;
    QTest::newRow("shrinks behind the reading") << 10;
    // A download into a file of its final size: other bytes, the same size.
    QTest::newRow("rewritten at its size") << 1'000'000;
}

void JoinTest::inputChangingSizeWhileJoined()
{
    QFETCH(int, newSize);
    const QString first = Path(QStringLiteral("first.bin"));
    const QString second = Path(QStringLiteral("second.bin"));
    const QByteArray firstBytes = RandomBytes(1'000'000);
    WriteFile(first, firstBytes);
    WriteFile(second, RandomBytes(3000));
    const QString output = Path(QStringLiteral("out.bin"));
    WriteFile(output, "the old output");

    Session s;
    s.SetList({first, second});
    ModalScript script;
    script.Then(ModalScript::Choose(output)).Then(ModalScript::Press(QMessageBox::Yes));
    s.Click("Button2");
    // Many ticks for the first input, so that the change lands inside it;
    // the probe's findings, which set the chunk size, come first.
    QVERIFY(RunUntil([&] { return !s.form.Joining || s.form.Join.State != tess::TickState::Probing; }));
    QVERIFY(s.form.Joining);
    s.form.Join.ChunkSize = tess::kSmallChunk;
    s.form.Join.StepBudgetSeconds = 0; // a chunk a step
    QVERIFY(RunUntil([&] { return s.form.Join.DoneBytes > 0 || !s.form.Joining; }));
    const double doneAtChange = s.form.Join.DoneBytes;
    QVERIFY2(s.form.Joining && doneAtChange < 300'000, qPrintable(QString::number(doneAtChange)));
    QByteArray firstNow = firstBytes.left(newSize);
    if (newSize > firstBytes.size())
        firstNow += RandomBytes(newSize - firstBytes.size());
    const QDateTime measured = QFileInfo(first).lastModified();
    WriteFile(first, firstNow);
    // The write lands later than the set-up's look, as a download's would,
    // whatever the granularity of the file system's clock.
    QFile rewritten(first);
    QVERIFY(rewritten.open(QIODevice::ReadWrite));
    QVERIFY(rewritten.setFileTime(measured.addSecs(2), QFileDevice::FileModificationTime));
    rewritten.close();

    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    const SeenModal& report = script.Seen().back();
    QCOMPARE(
        report.text,
        QStringLiteral("Joining stopped: \"") + first +
            QStringLiteral(
                "\" changed during the join.\nNothing was saved, and any earlier file of that name is unchanged."));
    QCOMPARE(report.title, QStringLiteral("Tessaline - Error"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(ReadFile(output), QByteArray("the old output"));
    QCOMPARE(HiddenBeside(output), QStringList());
    QVERIFY(!s.form.Joining);
}

// A private mount namespace lets root test a read-only file system without
// touching the machine's mounts; where the kernel refuses one, the test skips.
void JoinTest::outputFolderOnReadOnlyFileSystem()
{
    // The second call marks every mount as private, since otherwise new mounts could still spread
    // back to the rest of the system. Both come before the Session, so that threads started later
    // inherit the namespace. It is not left again when the test ends.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("no private mount namespace here");
    const QString folder = Path(QStringLiteral("read-only"));
    QVERIFY(QDir().mkdir(folder));
    const QByteArray folderName = QFile::encodeName(folder);
    if (::mount("tessaline-test", folderName.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        QSKIP("cannot mount a file system here");
    // The input lies outside the read-only mount, so opening the output is the only thing that can
    // fail.
    const QString input = Path(QStringLiteral("in.bin"));
    WriteFile(input, "data");
    const QString output = folder + QStringLiteral("/out.bin");

    Session s;
    s.SetList({input});
    ModalScript script;
    script.Then(ModalScript::Choose(output)).Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    // Kept in a variable so that the unmount below runs before a failed check can leave the
    // method; otherwise the mount would remain inside the scratch folder when cleanup removes it.
    const bool done = script.WaitDone();
    ::umount2(folderName.constData(), MNT_DETACH);
    QVERIFY2(done, qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    QCOMPARE(script.Seen()[1].text, QStringLiteral("Cannot open output file."));
    QCOMPARE(script.Seen()[1].title, QStringLiteral("Error"));
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);
}

// A dangling link names a file that does not exist yet: the join creates it
// through the link, as a shell redirection would, or reports that it cannot.
void JoinTest::danglingLinkAsOutput_data()
{
    // The targets are relative, so the system resolves them from the folder that holds the link,
    // here the scratch folder.
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("creatable");
    QTest::newRow("into an existing folder") << "made-through-link.bin" << true;
    QTest::newRow("into a missing folder") << "no-such-folder/out.bin" << false;
}

void JoinTest::danglingLinkAsOutput()
{
    QFETCH(QString, target);
    QFETCH(bool, creatable);
    const QString input = Path(QStringLiteral("in.bin"));
    const QByteArray bytes = RandomBytes(5000);
    WriteFile(input, bytes);
    const QString link = Path(QStringLiteral("dangling"));
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

    Session s;
    s.SetList({input});
    ModalScript script;
    // No answer to an overwrite question is queued: the link leads to no file, so the name counts
    // as new.
    script.Then(ModalScript::Choose(link)).Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    if (creatable) {
        QVERIFY2(kFinished.match(script.Seen()[1].text).hasMatch(), qPrintable(script.Describe()));
        // The bytes arrive at the target, and the link is still a link afterwards, not replaced by
        // a regular file.
        QVERIFY(ReadFile(Path(target)) == bytes);
        QVERIFY(QFileInfo(link).isSymLink());
    } else {
        QCOMPARE(script.Seen()[1].text, QStringLiteral("Cannot open output file."));
    }
    QVERIFY(!s.form.Joining);
}

// Paths of about 4,000 bytes through deep folders are joined whole; one longer
// than the system takes is reported like any input that cannot be opened.
void JoinTest::namesOfFourThousandBytes()
{
    // Folders of up to 200 bytes (the system takes 255 a name) down to 3,800
    // bytes, then file names that make up 4,000.
    QString deep = m_scratch->Folder();
    // Each round adds a slash and up to 200 letters, and the last folder is fitted to the rest:
    // from 3,700 it takes 99 letters and lands on 3,800. It has at least 20, so from 3,790 the
    // path ends at 3,811, which the file names make up for.
    while (deep.size() < 3800)
        deep += u'/' + QString(qMax(20, qMin(200, 3800 - int(deep.size()) - 1)), u'd');
    QVERIFY(QDir().mkpath(deep));
    // Pads the name until the whole path is 4,000 bytes. With a folder path of 3,800 bytes and the
    // slash, 199 letters are left, within the 255 allowed for one name.
    const auto named = [&](QChar letter) {
        QString path = deep + u'/';
        path += QString(4000 - int(QFile::encodeName(path).size()), letter);
        return path;
    };
    const QString first = named(u'a');
    const QString second = named(u'b');
    const QString output = named(u'o');
    QCOMPARE(QFile::encodeName(output).size(), 4000);
    const QByteArray joined = RandomBytes(7000) + RandomBytes(9000);
    WriteFile(first, joined.left(7000));
    WriteFile(second, joined.mid(7000));
    // 4,000 bytes, a slash and 200 letters make 4,201.
    const QString tooLong = named(u'x') + u'/' + QString(200, u'y'); // beyond 4,096 bytes

    Session s;
    s.SetList({first, second});
    {
        // In a block of its own, so that this script is gone before the next one starts to answer
        // windows.
        ModalScript script;
        script.Then(ModalScript::Choose(output)).Then(ModalScript::Press(QMessageBox::Ok));
        s.Click("Button2");
        QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
        QVERIFY2(kFinished.match(script.Seen().back().text).hasMatch(), qPrintable(script.Describe()));
        QVERIFY(ReadFile(output) == joined);
    }

    s.SetList({first, tooLong});
    ModalScript again;
    // The first join has created the output, so this time the overwrite question has to be
    // answered too.
    again.Then(ModalScript::Choose(output)).Then(ModalScript::Press(QMessageBox::Yes));
    again.Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(again.WaitDone(), qPrintable(again.Describe()));
    QCOMPARE(again.Seen().size(), 3);
    QCOMPARE(again.Seen()[2].text, QStringLiteral("Cannot open \"") + tooLong + u'"' + kUnreadableTail);
    QCOMPARE(ReadFile(QStringLiteral("log.txt")), "Cannot open \"" + QFile::encodeName(tooLong) + '"');
    QVERIFY(!s.form.Joining);
}

// Save As measures a list of 50,000 entries and the join runs through them;
// it is broken once it is well under way (the whole join would take minutes of
// one-millisecond ticks; the unit tests run one to its end).
void JoinTest::fiftyThousandEntries()
{
    QByteArray unused;
    const QStringList three = ManySmallFiles(3, unused);
    QStringList entries;
    QByteArray joined;
    for (int i = 0; i < 50'000; ++i) {
        entries << three[i % 3];
        joined += QByteArray::number(i % 3).rightJustified(4, '0') + '\n';
    }
    const QString output = Path(QStringLiteral("out.bin"));

    Session s;
    s.SetList(entries);
    QCOMPARE(s.list->count(), 50'000);
    // The parts are split's forms, listed over and over: joined as listed.
    ModalScript script;
    script.Then(ModalScript::Press(QMessageBox::No))
        .Then(ModalScript::Press(QMessageBox::Yes))
        .Then(ModalScript::Choose(output));
    s.Click("Button2");
    QVERIFY(s.form.Joining);
    QCOMPARE(s.form.Join.TotalBytes, 50'000.0 * 5);
    QVERIFY(RunUntil([&] { return s.form.Join.DoneBytes >= 500 || !s.form.Joining; }));
    QVERIFY(s.form.Joining);
    script.Then(ModalScript::Press(QMessageBox::Yes)).Then(ModalScript::Press(QMessageBox::Ok));
    QTest::mouseClick(ProgressWindow()->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY2(kBroken.match(script.Seen().back().text).hasMatch(), qPrintable(script.Describe()));
    QVERIFY(!QFile::exists(output));
    QCOMPARE(s.list->count(), 50'000);
}

// Failures met through the real kernel on a FUSE file system of failing files:
// each stops the join with a report that says nothing was saved.
void JoinTest::failuresOnlyAFileSystemGives_data()
{
    QTest::addColumn<QString>("input");  // on the failing file system when it has no '/'
    QTest::addColumn<QString>("output"); // likewise
    QTest::addColumn<QString>("report"); // %1: the failing input's full name
    QTest::newRow("read error part-way") << "read-error.bin"
                                         << "/out.bin"
                                         << "Joining stopped: cannot read \"%1\" (Input/output error).\nNothing was "
                                            "saved, and any earlier file of that name is unchanged.";
    QTest::newRow("write that takes nothing")
        << "/in.bin"
        << "takes-nothing.bin"
        << "Joining stopped: cannot write the output file (No space left on "
           "device).\nNothing was saved, and any earlier file of that name is unchanged.";
    QTest::newRow("close that fails")
        << "/in.bin"
        << "fails-on-close.bin"
        << "Joining stopped: cannot write the output file (Disk quota exceeded).\nNothing was saved, and any earlier "
           "file of that name is unchanged.";
    QTest::newRow("flush to the device that fails")
        << "/in.bin"
        << "fails-on-flush.bin"
        << "Joining stopped: cannot write the output file (Input/output error).\nNothing was saved, and any earlier "
           "file of that name is unchanged.";
}

void JoinTest::failuresOnlyAFileSystemGives()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, report);
    FaultFsMount mount(QFile::encodeName(Path(QStringLiteral("faultfs"))).toStdString());
    if (!mount.Mounted())
        QSKIP(mount.Why().c_str());
    const auto place = [&](const QString& name) {
        return name.startsWith(u'/') ? Path(name.mid(1)) : QString::fromStdString(mount.Path(name.toStdString()));
    };
    const QString first = Path(QStringLiteral("first.bin"));
    WriteFile(first, RandomBytes(3000));
    if (input.startsWith(u'/'))
        WriteFile(place(input), RandomBytes(5000));

    Session s;
    s.SetList({first, place(input)});
    ModalScript script;
    script.Then(ModalScript::Choose(place(output))).Then(ModalScript::Press(QMessageBox::Ok));
    s.Click("Button2");
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    QCOMPARE(script.Seen()[1].text, report.contains(QLatin1String("%1")) ? report.arg(place(input)) : report);
    QCOMPARE(script.Seen()[1].title, QStringLiteral("Tessaline - Error"));
    QCOMPARE(script.Seen()[1].icon, QMessageBox::Critical);
    QVERIFY(!QFile::exists(place(output)));
    QCOMPARE(HiddenBeside(place(output)), QStringList());
    QVERIFY(!ProgressWindow());
    QVERIFY(!s.form.Joining);
}

std::unique_ptr<SlowFsMount> JoinTest::MountSlowDevice(QStringList& parts, QByteArray& joined) const
{
    constexpr int kPartBytes = 1'500'000;
    auto mount = std::make_unique<SlowFsMount>(QFile::encodeName(Path(QStringLiteral("device"))).toStdString(),
                                               QFile::encodeName(Path(QStringLiteral("slow"))).toStdString(), 1'000'000,
                                               0, Gate());
    for (const char* name : {"part1.bin", "part2.bin"}) {
        const QByteArray bytes = RandomBytes(kPartBytes);
        parts << Path(QString::fromLatin1(name));
        WriteFile(parts.back(), bytes);
        joined += bytes;
    }
    return mount;
}

namespace {

// The worker's task is out: the probe's reads while Probing, else a chunk.
bool TaskInFlight(const TForm1& form)
{
    // The order of the tests matters: Copier can be null, so it is checked before it is asked for
    // its state.
    return form.Joining && form.Join.Copier && form.Join.Copier->InFlight();
}

bool ChunkInFlight(const TForm1& form)
{
    return TaskInFlight(form) && form.Join.State != tess::TickState::Probing;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Qt drops the filter when either object is destroyed, so a counter on the stack needs no
    // removal of its own.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints as usual.
        return false;
    }
    int paints = 0;
};

// Asks the progress window's percentage label to paint; true once it has.
bool ProgressLabelPaints()
{
    QWidget* progress = ProgressWindow();
    auto* label = progress ? progress->findChild<QWidget*>(QStringLiteral("Label2")) : nullptr;
    if (!label)
        return false;
    PaintCounter counter(label);
    // Only asks for a paint, which comes when events are handled. The wait below handles them, so
    // a main thread stuck in a slow write would show as a delay. The wait gives up after its
    // timeout and returns false, as does a missing window or label.
    label->update();
    return QTest::qWaitFor([&] { return counter.paints > 0; });
}

} // namespace

void JoinTest::slowOutputAnswersWhileAChunkIsInFlight_data()
{
    QTest::addColumn<bool>("breakJoin");
    QTest::newRow("No: the join runs to its end") << false;
    QTest::newRow("Yes: the join stops after the chunk in flight") << true;
}

// The device takes its time with each chunk; meanwhile the progress window
// paints and Cancel asks its question at once.
void JoinTest::slowOutputAnswersWhileAChunkIsInFlight()
{
    QFETCH(bool, breakJoin);
    QStringList parts;
    QByteArray joined;
    const std::unique_ptr<SlowFsMount> mount = MountSlowDevice(parts, joined);
    if (!mount->Mounted())
        QSKIP(mount->Why().c_str());
    const QString output = QString::fromStdString(mount->Path("out.bin"));
    Session s;
    // The device takes nothing until the question has been answered.
    SlowFsGate gate(Gate());
    s.SetList(parts);
    ModalScript script;
    script.Then(ModalScript::Choose(output));
    s.Click("Button2");
    QVERIFY(RunUntil([&] { return ChunkInFlight(s.form); }));
    QVERIFY(ProgressLabelPaints());
    QVERIFY2(ChunkInFlight(s.form), "the chunk finished though the device held it");
    QCOMPARE(s.form.Join.DoneBytes, 0.0);

    bool inFlightAtQuestion = false;
    script
        .Then(ModalScript::While([&] { inFlightAtQuestion = ChunkInFlight(s.form); },
                                 ModalScript::Press(breakJoin ? QMessageBox::Yes : QMessageBox::No)))
        .Then(ModalScript::Press(QMessageBox::Ok));
    QWidget* progress = ProgressWindow();
    QVERIFY(progress);
    QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QVERIFY(inFlightAtQuestion);
    gate.Open();
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 3);
    QCOMPARE(script.Seen()[1].text, QStringLiteral("Do you want to break joining?"));
    const QString end = script.Seen()[2].text;
    const QByteArray written = ReadFile(Path(QStringLiteral("device/out.bin")));
    if (breakJoin) {
        QVERIFY2(kBroken.match(end).hasMatch(), qPrintable(end));
        QVERIFY(!QFile::exists(Path(QStringLiteral("device/out.bin"))));
        QCOMPARE(HiddenBeside(Path(QStringLiteral("device/out.bin"))), QStringList());
    } else {
        QVERIFY2(kFinished.match(end).hasMatch(), qPrintable(end));
        QVERIFY(written == joined);
    }
}

void JoinTest::slowOutputRefusesEditsAndCloseWhileAChunkIsInFlight()
{
    QStringList parts;
    QByteArray joined;
    const std::unique_ptr<SlowFsMount> mount = MountSlowDevice(parts, joined);
    if (!mount->Mounted())
        QSKIP(mount->Why().c_str());
    Session s;
    // The device takes nothing until the refusals have been checked.
    SlowFsGate gate(Gate());
    s.SetList(parts);
    s.form.ListBox1.Select(1);
    ModalScript script;
    script.Then(ModalScript::Choose(QString::fromStdString(mount->Path("out.bin"))));
    s.Click("Button2");
    QVERIFY(RunUntil([&] { return ChunkInFlight(s.form); }));

    // No box and no dialog may open for any of these.
    for (const char* button : {"Button2", "Button1", "Button3", "Button4", "Button5", "Button6"})
        s.Click(button);
    QVERIFY(!s.window->close());
    QVERIFY2(ChunkInFlight(s.form), "the chunk finished though the device held it");
    QCOMPARE(s.Entries(), parts);
    QCOMPARE(s.list->currentRow(), 1);
    QVERIFY(s.window->isVisible());

    gate.Open();
    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join('\n')));
    QVERIFY(ReadFile(Path(QStringLiteral("device/out.bin"))) == joined);
}

// The probe times its reads of a slow input in the background: the
// progress window paints while they are out, and the join that follows is
// exact.
void JoinTest::slowInputAnswersWhileTheProbeReadsIt()
{
    const QString device = Path(QStringLiteral("device"));
    const SlowFsMount mount(QFile::encodeName(device).toStdString(),
                            QFile::encodeName(Path(QStringLiteral("slow"))).toStdString(), 1'000'000, 0, Gate());
    if (!mount.Mounted())
        QSKIP(mount.Why().c_str());
    QStringList parts;
    QByteArray joined;
    for (const char* name : {"part1.bin", "part2.bin"}) {
        const QByteArray bytes = RandomBytes(600'000);
        WriteFile(device + u'/' + QString::fromLatin1(name), bytes);
        parts << QString::fromStdString(mount.Path(name));
        joined += bytes;
    }
    const QString output = Path(QStringLiteral("out.bin"));
    Session s;
    // The save dialog opens in the remembered output folder, else in the
    // parts' folder, whose files Qt's dialog reads for their types: here it
    // is the local one, as the device must answer no read of the dialog's.
    s.form.OutputDir = tess::qt::ToWide(Path(QString()) + u'/');
    // The device answers no read until the window has painted.
    SlowFsGate gate(Gate());
    s.SetList(parts);
    ModalScript script;
    script.Then(ModalScript::Choose(output));
    s.Click("Button2");
    QVERIFY(s.form.Joining);
    QVERIFY(RunUntil([&] { return TaskInFlight(s.form); }));
    QVERIFY2(s.form.Join.State == tess::TickState::Probing, "no probe went out before the first chunk");
    QVERIFY(ProgressLabelPaints());
    QVERIFY2(s.form.Join.State == tess::TickState::Probing, "the probe's reads came back though the device held them");

    gate.Open();
    script.Then(ModalScript::Press(QMessageBox::Ok));
    QVERIFY2(script.WaitDone(), qPrintable(script.Describe()));
    QCOMPARE(script.Seen().size(), 2);
    QVERIFY2(kFinished.match(script.Seen()[1].text).hasMatch(), qPrintable(script.Seen()[1].text));
    QVERIFY(ReadFile(output) == joined);
}

TESS_GUI_TEST_MAIN(JoinTest)

#include "test_join.moc"
