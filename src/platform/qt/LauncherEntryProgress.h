// The join's progress in the launcher entry of the program's desktop entry:
// the com.canonical.Unity.LauncherEntry signal on the session bus, which KDE
// Plasma's task manager and docks show on the program's button. Nothing is
// sent without a session bus. The signal has no paused or error state: the
// progress stays shown in both.
#pragma once

#include <QString>

#include "platform/Platform.h"

namespace tess::qt {

class LauncherEntryProgress : public platform::TaskbarProgress {
public:
    void Show(platform::TaskbarState state, double done) override;
};

// Asked for a session bus that is not there, D-Bus starts one for the X
// display (dbus-launch --autolaunch) that outlives the program. Where the
// environment names no session bus and the user has none at
// $XDG_RUNTIME_DIR/bus, this keeps the process from starting one; called
// before the application object is made.
void NoSessionBusStarted();

// The name of the program's desktop entry (data/tessaline.desktop) without
// its suffix, as the desktop matches windows to it.
inline constexpr char kDesktopEntryId[] = "tessaline";

// The application's id in the signal: "application://" and the file name of
// its desktop entry.
QString LauncherEntryAppUri();

} // namespace tess::qt
