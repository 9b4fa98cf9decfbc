#include "platform/qt/QtSettingsStore.h"

#include <QSettings>

#include "platform/qt/QtText.h"

namespace tess::qt {

namespace {

QString DefaultValueKey(const WideString& keyPath)
{
    QString key = ToQString(keyPath);
    key.replace(u'\\', u'/');
    return key + QStringLiteral("/Default");
}

} // namespace

// A fresh QSettings per call reads what is on disk now, as another instance of
// the program may have written it, and each write is on disk at once.
std::optional<WideString> QtSettingsStore::ReadDefault(const WideString& keyPath)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessaline"),
                       QStringLiteral("Tessaline"));
    const QVariant value = settings.value(DefaultValueKey(keyPath));
    if (!value.isValid())
        return std::nullopt;
    return ToWide(value.toString());
}

void QtSettingsStore::WriteDefault(const WideString& keyPath, const WideString& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessaline"),
                       QStringLiteral("Tessaline"));
    // Writing the file waits for the disk twice (its lock and its data); a
    // value that is there already needs neither.
    const QString key = DefaultValueKey(keyPath);
    const QString text = ToQString(value);
    const QVariant present = settings.value(key);
    if (present.isValid() && present.toString() == text)
        return;
    settings.setValue(key, text);
    settings.sync();
}

} // namespace tess::qt
