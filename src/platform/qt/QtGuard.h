// Calls from Qt's event handlers into the program's logic. Qt itself is built
// without exception support, so an exception must not unwind through its
// frames: each call is guarded where it leaves Qt, the exception is reported
// in a box, and the event loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tess::qt {

// Shows the report of an exception; the platform installs its own.
void SetExceptionReporter(std::function<void(const std::string&)> reporter);
void ReportException(const std::string& message);

// Runs `call`; false when it threw (and the exception has been reported).
template <class Call> bool Guarded(Call&& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException({});
    }
    return false;
}

} // namespace tess::qt
