#include "platform/qt/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "platform/Utf.h"
#include "platform/kit/Guard.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

platform::DroppedItems ToDroppedItems(const QList<QUrl>& urls)
{
    platform::DroppedItems items;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            items.otherAddresses.push_back(ToWide(url.toDisplayString()));
            continue;
        }
        // The address carries the name's bytes; a name that is not valid
        // UTF-8 would decode to another one.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (platform::DecodeUtf8(bytes.toStdString()))
            items.localPaths.push_back(ToWide(url.toLocalFile()));
        else
            items.undecodable.push_back(platform::FromUtf8(bytes.toStdString()));
    }
    return items;
}

namespace {

// A drop is always taken as a copy, whatever the source proposes: a file
// manager told "move" deletes what it gave. A source that cannot copy is
// refused.
bool TakeAsCopy(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

FileDropTarget::FileDropTarget(QWidget* window, platform::MainWindowEvents& events) : QObject(window), m_events(events)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        TakeAsCopy(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!TakeAsCopy(drop))
            return true;
        QMetaObject::invokeMethod(
            this,
            [this, items = ToDroppedItems(drop->mimeData()->urls())] {
                platform::Guarded([&] { m_events.OnDropFiles(items); });
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace tess::qt
