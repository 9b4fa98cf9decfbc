/*
 * Keeps one process-wide reporter, empty until SetExceptionReporter fills it, and hands exception
 * messages to it; while it is empty, they go to a message box over the active window.
 */
#include "platform/qt/QtGuard.h"

#include <QApplication>

#include "platform/qt/QtMessageBox.h"

namespace tess::qt {

namespace {

std::function<void(const std::string&)>& Reporter()
{
    static std::function<void(const std::string&)> reporter;
    return reporter;
}

} // namespace

void SetExceptionReporter(std::function<void(const std::string&)> reporter)
{
    Reporter() = std::move(reporter);
}

void ReportException(const std::string& message)
{
    if (Reporter())
        Reporter()(message);
    else
        RunExceptionReport(QApplication::activeWindow(), QString::fromStdString(message),
                           QApplication::applicationName());
}

} // namespace tess::qt
