#include "platform/qt/KeyBindings.h"

#include <QShortcut>
#include <QWidget>

#include "platform/qt/QtGuard.h"

namespace tess::qt {

namespace {

template <class Events>
void Bind(QWidget* owner, QKeySequence keys, Qt::ShortcutContext context, Events& events, void (Events::*handler)())
{
    auto* shortcut = new QShortcut(keys, owner);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, owner,
                     [&events, handler] { Guarded([&] { (events.*handler)(); }); });
}

} // namespace

void BindMainWindowKeys(QWidget* window, QWidget* list, platform::MainWindowEvents& events)
{
    using E = platform::MainWindowEvents;
    Bind(list, QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut, events, &E::OnDelete);
    Bind(list, QKeySequence(Qt::CTRL | Qt::Key_Up), Qt::WidgetShortcut, events, &E::OnUp);
    Bind(list, QKeySequence(Qt::CTRL | Qt::Key_Down), Qt::WidgetShortcut, events, &E::OnDown);
    Bind(window, QKeySequence(Qt::CTRL | Qt::Key_O), Qt::WindowShortcut, events, &E::OnClick);
    Bind(window, QKeySequence(Qt::Key_Insert), Qt::WindowShortcut, events, &E::OnClick);
    Bind(window, QKeySequence(Qt::CTRL | Qt::Key_S), Qt::WindowShortcut, events, &E::OnSaveAs);
}

void BindProgressWindowKeys(QWidget* window, platform::ProgressWindowEvents& events)
{
    Bind(window, QKeySequence(Qt::Key_Escape), Qt::WindowShortcut, events, &platform::ProgressWindowEvents::OnCancel);
}

} // namespace tess::qt
