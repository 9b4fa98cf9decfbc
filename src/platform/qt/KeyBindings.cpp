#include "platform/qt/KeyBindings.h"

#include <QShortcut>
#include <QWidget>

#include "forms/KeyTable.h"
#include "platform/kit/Guard.h"

namespace tess::qt {

namespace {

Qt::Key QtKey(keys::Key key)
{
    using keys::Key;
    switch (key) {
    case Key::Delete:
        return Qt::Key_Delete;
    case Key::Insert:
        return Qt::Key_Insert;
    case Key::Up:
        return Qt::Key_Up;
    case Key::Down:
        return Qt::Key_Down;
    case Key::Escape:
        return Qt::Key_Escape;
    case Key::O:
        return Qt::Key_O;
    case Key::S:
        return Qt::Key_S;
    }
    return Qt::Key_unknown;
}

// A key of the list works only while the list has the focus; a key of the
// window anywhere in it.
template <class Events>
void Bind(QWidget* window, QWidget* list, const keys::KeyBinding<Events>& binding, Events& events)
{
    const bool inList = binding.scope == keys::Scope::List;
    QWidget* owner = inList ? list : window;
    auto* shortcut =
        new QShortcut(QKeySequence(binding.ctrl ? Qt::CTRL | QtKey(binding.key) : QtKey(binding.key)), owner);
    shortcut->setContext(inList ? Qt::WidgetShortcut : Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, owner,
                     [&events, handler = binding.handler] { platform::Guarded([&] { (events.*handler)(); }); });
}

} // namespace

void BindMainWindowKeys(QWidget* window, QWidget* list, platform::MainWindowEvents& events)
{
    for (const auto& binding : keys::kMainWindowKeys)
        Bind(window, list, binding, events);
}

void BindProgressWindowKeys(QWidget* window, platform::ProgressWindowEvents& events)
{
    for (const auto& binding : keys::kProgressWindowKeys)
        Bind(window, window, binding, events);
}

} // namespace tess::qt
