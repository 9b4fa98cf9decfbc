// Files dropped on the main window from a file manager (text/uri-list) reach
// the logic as DroppedItems: local files and folders by full path, anything
// else by its address.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include "platform/Platform.h"

class QWidget;

namespace tess::qt {

platform::DroppedItems ToDroppedItems(const QList<QUrl>& urls);

// Makes `window` and every child of it that takes no drops of its own accept
// dropped files, always as a copy. The drop is accepted at once and handed
// to the logic from the event loop, so that a report the logic shows does not
// keep the program the files came from waiting for the drop to end.
class FileDropTarget : public QObject {
    Q_OBJECT
public:
    FileDropTarget(QWidget* window, platform::MainWindowEvents& events);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::MainWindowEvents& m_events;
};

} // namespace tess::qt
