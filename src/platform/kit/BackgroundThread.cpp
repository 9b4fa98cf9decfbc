/*
 * Wraps a task in a thread whose catch stores exceptions, which would otherwise terminate the
 * program.
 */
#include "platform/kit/BackgroundThread.h"

namespace tess::platform {

std::thread StartBackgroundThread(const std::function<void()>& task, std::exception_ptr& failure,
                                  std::function<void()> ended)
{
    return std::thread([&task, &failure, ended = std::move(ended)] {
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        // Reached after a throw too, with `failure` already set.
        ended();
    });
}

} // namespace tess::platform
