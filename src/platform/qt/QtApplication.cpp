#include "platform/qt/QtApplication.h"

#include <exception>

#include "platform/qt/QtMessageBox.h"

namespace tess::qt {

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void QtApplication::SetExceptionReporter(std::function<void(const std::string&)> reporter)
{
    m_reporter = std::move(reporter);
}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report({});
    }
    return false;
}

void QtApplication::Report(const std::string& message)
{
    if (m_reporter)
        m_reporter(message);
    else
        RunExceptionReport(activeWindow(), QString::fromStdString(message), applicationName());
}

} // namespace tess::qt
