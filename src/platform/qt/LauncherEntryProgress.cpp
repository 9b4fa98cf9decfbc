#include "platform/qt/LauncherEntryProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <sys/stat.h>

namespace tess::qt {

QString LauncherEntryAppUri()
{
    return QStringLiteral("application://") + QString::fromLatin1(kDesktopEntryId) + QStringLiteral(".desktop");
}

namespace {

// A session bus the program can reach: named in the environment, or the
// user's own at $XDG_RUNTIME_DIR/bus.
bool SessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode);
}

} // namespace

void NoSessionBusStarted()
{
    // "disabled:" is an address that D-Bus never connects to (libdbus 1.11
    // and later): Qt's accessibility bridge, which asks for the session bus
    // as the first window is made, then finds none instead of starting one.
    if (!SessionBusConfigured())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

void LauncherEntryProgress::Show(platform::TaskbarState state, double done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/tessaline"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), done);
    properties.insert(QStringLiteral("progress-visible"), state != platform::TaskbarState::Hidden);
    signal << LauncherEntryAppUri() << properties;
    bus.send(signal);
}

} // namespace tess::qt
