/*
 * Keeps one process-wide reporter and passes exception messages to it, or prints them to stderr
 * while none is set.
 */
#include "platform/kit/Guard.h"

#include <cstdio>

namespace tess::platform {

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
    // An empty std::function tests false, so installing one brings the stderr output back.
    if (Reporter())
        Reporter()(message);
    else
        std::fprintf(stderr, "tessaline: %s\n", message.empty() ? "unknown exception" : message.c_str());
}

} // namespace tess::platform
