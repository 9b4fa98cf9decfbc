// The application object: a QApplication whose event delivery reports an
// exception that escapes a handler instead of ending the program. The calls
// into the program's logic are guarded themselves (platform/kit/Guard.h); this is the
// last line for anything else.
#pragma once

#include <QApplication>

namespace tess::qt {

class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tess::qt
