// Calls from a toolkit's event handlers (window procedures, Qt's slots and
// events, timer callbacks) into the program's logic. An exception must not
// unwind through the toolkit's frames (Qt is built without exception support,
// Windows' frames are C): each call is guarded where it leaves them, the
// exception is reported in a box, and the event loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace tess::platform {

// Shows the report of an exception; the platform object installs its own for
// its lifetime. Without one, the report goes to the standard error stream.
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

} // namespace tess::platform
