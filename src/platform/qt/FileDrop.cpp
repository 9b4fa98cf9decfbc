#include "platform/qt/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "platform/qt/QtGuard.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

platform::DroppedItems ToDroppedItems(const QList<QUrl>& urls)
{
    platform::DroppedItems items;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            items.localPaths.push_back(ToWide(url.toLocalFile()));
        else
            items.otherAddresses.push_back(ToWide(url.toDisplayString()));
    }
    return items;
}

FileDropTarget::FileDropTarget(QWidget* window, platform::MainWindowEvents& events) : QObject(window), m_events(events)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        QMetaObject::invokeMethod(
            this,
            [this, items = ToDroppedItems(drop->mimeData()->urls())] { Guarded([&] { m_events.OnDropFiles(items); }); },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tess::qt
