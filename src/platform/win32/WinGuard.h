// Calls from window procedures and the timer callback into the program's
// logic. An exception must not unwind through the system's frames: each call
// is guarded where it leaves them, the exception is reported in a box, and the
// message loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tess::win32 {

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

} // namespace tess::win32
