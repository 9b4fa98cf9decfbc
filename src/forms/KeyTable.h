// The keys desktop users expect, as data: each does exactly what its button
// does. Every platform layer turns these tables into its own shortcuts (Qt)
// or accelerators (Win32), so the keys cannot differ between platforms.
#pragma once

#include <span>

#include "platform/Platform.h"

namespace tess::keys {

// The keys the tables name; each layer maps them to its own key codes.
enum class Key { Delete, Insert, Up, Down, Escape, O, S };

// Where a key works: only while the file list has the focus, or anywhere in
// its window.
enum class Scope { List, Window };

template <class Events> struct KeyBinding {
    Key key;
    bool ctrl;
    Scope scope;
    void (Events::*handler)();
};

using MainWindowKey = KeyBinding<platform::MainWindowEvents>;
using ProgressWindowKey = KeyBinding<platform::ProgressWindowEvents>;

inline constexpr MainWindowKey kMainWindowKeys[] = {
    {Key::Delete, false, Scope::List, &platform::MainWindowEvents::OnDelete},
    {Key::Up, true, Scope::List, &platform::MainWindowEvents::OnUp},
    {Key::Down, true, Scope::List, &platform::MainWindowEvents::OnDown},
    {Key::O, true, Scope::Window, &platform::MainWindowEvents::OnClick},
    {Key::Insert, false, Scope::Window, &platform::MainWindowEvents::OnClick},
    {Key::S, true, Scope::Window, &platform::MainWindowEvents::OnSaveAs},
};

inline constexpr ProgressWindowKey kProgressWindowKeys[] = {
    {Key::Escape, false, Scope::Window, &platform::ProgressWindowEvents::OnCancel},
};

} // namespace tess::keys
