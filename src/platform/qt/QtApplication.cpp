#include "platform/qt/QtApplication.h"

#include "platform/kit/Guard.h"

namespace tess::qt {

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    platform::Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace tess::qt
