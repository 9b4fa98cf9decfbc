#include "platform/qt/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "platform/qt/LauncherEntryProgress.h"

namespace tess::qt {

void SendDesktopNotice(const QString& text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString entry = QString::fromLatin1(kDesktopEntryId);
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), entry);
    // The body may be read as markup: a name with "<" or "&" stays itself.
    // Quotes mean nothing there, and a server that reads no markup shows
    // what it gets.
    QString body = text;
    body.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    call << QStringLiteral("Tessaline") << uint(0) << entry << QStringLiteral("Tessaline") << body << QStringList()
         << hints << int(-1);
    call.setAutoStartService(true);
    bus.send(call);
}

} // namespace tess::qt
