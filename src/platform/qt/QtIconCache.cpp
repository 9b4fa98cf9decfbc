/*
 * Puts a proxy over the application's style that keeps the icons it looks up, keyed by icon alone,
 * so the first widget's answer serves later ones.
 */
#include "platform/qt/QtIconCache.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace tess::qt {

namespace {

class IconCachingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        // An option describes one widget's state; such icons are not shared.
        if (option)
            return QProxyStyle::standardIcon(icon, option, widget);
        auto found = m_icons.constFind(icon);
        if (found == m_icons.constEnd())
            found = m_icons.insert(icon, QProxyStyle::standardIcon(icon, option, widget));
        return *found;
    }

private:
    mutable QHash<int, QIcon> m_icons;
};

} // namespace

void CacheStandardIcons()
{
    // A repeated call keeps the proxy and its filled cache.
    if (dynamic_cast<IconCachingStyle*>(QApplication::style()))
        return;
    // Passing the name makes the proxy create its own base style, independent of the object
    // setStyle replaces.
    QApplication::setStyle(new IconCachingStyle(QApplication::style()->name()));
}

} // namespace tess::qt
