// What GUI tests of real joins share: a scratch folder that is also the
// current folder (where "log.txt" goes), small input files, reading and
// writing whole files, and running the event loop a pass at a time.
#pragma once

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/qt/QtText.h"
#include "shell/Unit1.h"

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Files that a join left beside `output` under a hidden name of its own.
inline QStringList HiddenBeside(const QString& output)
{
    const QFileInfo info(output);
    return QDir(info.absolutePath())
        .entryList({u'.' + info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Runs the event loop one pass at a time, so at most a tick or two, until
// `done`, for at most `ms`.
template <class Predicate> bool RunUntil(Predicate done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

// Puts `paths` in the main window's list, as a finished Add would.
inline void SetListEntries(tess::TForm1& form, const QStringList& paths)
{
    std::vector<tess::WideString> items;
    for (const QString& path : paths)
        items.push_back(tess::qt::ToWide(path));
    form.ListBox1.ReplaceItems(items);
}

// A temporary folder made the current one for the life of a test. A join that
// blocks (on a FIFO, say) ends the program instead of the test run's time
// limit.
class ScratchFolder {
public:
    ScratchFolder() : m_previous(QDir::currentPath())
    {
        alarm(60);
        if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
            qFatal("cannot make a scratch folder");
    }
    ~ScratchFolder()
    {
        QDir::setCurrent(m_previous);
        alarm(0);
        // By its bytes: QDir cannot name what a test made with names that are
        // not valid UTF-8, and would leave the folder behind.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString Folder() const { return m_dir.path(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Files named by number, five bytes each: many ticks while writing little.
    QStringList SmallFiles(int count, QByteArray& joined) const
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QByteArray bytes = QByteArray::number(i).rightJustified(4, '0') + '\n';
            paths << Path(QStringLiteral("part%1").arg(i, 4, 10, QLatin1Char('0')));
            WriteFile(paths.back(), bytes);
            joined += bytes;
        }
        return paths;
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};
