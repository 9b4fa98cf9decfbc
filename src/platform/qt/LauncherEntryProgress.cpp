#include "platform/qt/LauncherEntryProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace tess::qt {

QString LauncherEntryAppUri()
{
    return QStringLiteral("application://") + QString::fromLatin1(kDesktopEntryId) + QStringLiteral(".desktop");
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
