// Which of the window systems the session offers the program runs through.
// The progress window's rules (centred over the main window, on top,
// minimised and restored with it) need a window system that lets a client
// place a window, keep it above and learn that it was minimised: X does,
// Wayland does not. So where an X server is reachable (XWayland on GNOME and
// KDE sessions) the program goes through it, unless the user chose a
// platform (QT_QPA_PLATFORM or -platform).
#pragma once

#include <string>
#include <vector>

namespace tess::qt {

struct SessionDisplays {
    std::string qpaPlatform;    // QT_QPA_PLATFORM
    std::string x11Display;     // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
};

// The value for QT_QPA_PLATFORM, or empty to leave Qt's own choice.
// `arguments` are the program's, without its name. With a Wayland display
// too, Wayland stays the fallback for an X server that refuses the
// connection.
std::string ChosenQpaPlatform(const SessionDisplays& session, const std::vector<std::string>& arguments);

// Sets QT_QPA_PLATFORM for the application object about to be made, from
// the environment, as ChosenQpaPlatform says.
void ChooseWindowSystem(const std::vector<std::string>& arguments);

} // namespace tess::qt
