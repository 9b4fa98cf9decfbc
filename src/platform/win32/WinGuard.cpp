#include "platform/win32/WinGuard.h"

#include "platform/win32/WinApi.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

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
    if (Reporter()) {
        Reporter()(message);
        return;
    }
    const WideString text = FromUtf8(message);
    MessageBoxW(nullptr, AsWide(text), L"Tessaline", MB_OK | MB_ICONERROR);
}

} // namespace tess::win32
