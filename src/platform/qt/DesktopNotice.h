// A desktop notification: org.freedesktop.Notifications' Notify on the
// session bus, which GNOME Shell, KDE Plasma and the notification daemons of
// other desktops show. Sent without waiting for the answer; nothing is sent
// without a session bus.
#pragma once

#include <QString>

namespace tess::qt {

// "Tessaline" as the summary, `text` as the body, the program's icon, and
// its desktop entry as the hint that lets the desktop tie it to the program.
void SendDesktopNotice(const QString& text);

} // namespace tess::qt
