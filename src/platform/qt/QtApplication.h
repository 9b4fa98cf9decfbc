// The application object: a QApplication whose event delivery reports an
// exception that escapes a handler instead of ending the program.
#pragma once

#include <functional>
#include <string>

#include <QApplication>

namespace tess::qt {

class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int& argc, char** argv);

    // Called with the exception's message; the event loop then goes on.
    void SetExceptionReporter(std::function<void(const std::string&)> reporter);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void Report(const std::string& message);

    std::function<void(const std::string&)> m_reporter;
};

} // namespace tess::qt
