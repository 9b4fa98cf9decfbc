// The whole program's main window on the real Qt platform, shown, and the
// progress window of its join or check: the start of every GUI test of the
// program's own windows.
#pragma once

#include <optional>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "gui/support/JoinFiles.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "shell/Unit1.h"

inline QMainWindow* MainWindowOf(tess::TForm1& form)
{
    return dynamic_cast<QMainWindow*>(form.View.get());
}

// How a test wants its window before it starts.
struct ShowAs {
    // Where the window goes before it is shown; where the system puts it
    // when not given.
    std::optional<QPoint> at;
    // Asked to be the active window, and whether the test waits until it is.
    bool activate = true;
    bool waitActive = false;
};

// Shows `window` and waits until it is exposed (and active, when asked); a
// window that never comes ends the program, since no case could run.
inline void ShowAndWait(QWidget* window, const ShowAs& how = {})
{
    if (how.at)
        window->move(*how.at);
    window->show();
    if (how.activate)
        window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window) || (how.waitActive && !QTest::qWaitForWindowActive(window)))
        qFatal("window not shown");
}

// Which progress windows ProgressWindow finds.
enum class Shown {
    Either, // also one hidden, as a minimised join hides it
    Only,   // only one on screen
};

// The progress window of the running join or check: the top-level window
// made from the form "Form2". Null when there is none.
inline QWidget* ProgressWindow(Shown shown = Shown::Either)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Form2") && (shown == Shown::Either || widget->isVisible()))
            return widget;
    return nullptr;
}

inline QStringList EntriesOf(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

inline QList<int> SelectedRowsOf(const QListWidget* list)
{
    QList<int> rows;
    for (QListWidgetItem* item : list->selectedItems())
        rows << list->row(item);
    return rows;
}

// The program's main window on the real platform, shown.
struct GuiSession {
    tess::qt::QtPlatform platform;
    tess::TForm1 form{platform};
    QMainWindow* window = MainWindowOf(form);
    QListWidget* list = window->findChild<QListWidget*>(QStringLiteral("ListBox1"));

    explicit GuiSession(const ShowAs& how = {}) { ShowAndWait(window, how); }
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    // The button of that object name; one that does not exist ends the program.
    QPushButton* Button(const char* name) const
    {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        if (!button)
            qFatal("no button %s", name);
        return button;
    }
    void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }
    QStringList Entries() const { return EntriesOf(list); }
    QList<int> SelectedRows() const { return SelectedRowsOf(list); }
    // Puts `paths` in the list, as a finished Add would.
    void SetList(const QStringList& paths) { SetListEntries(form, paths); }
    // Adds the files as the command line names them.
    void Add(const QStringList& paths)
    {
        std::vector<tess::WideString> names;
        for (const QString& path : paths)
            names.push_back(tess::qt::ToWide(path));
        form.AddFileNames(names);
    }
};
