// The thread of a task run in the background, as both platforms'
// RunInBackground start it.
#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace tess::platform {

// Starts `task` on a thread of its own. What escapes the task is kept in
// `failure`; `ended` runs on that thread once the task is over, to wake the
// windows' loop. `task` and `failure` must outlive the thread.
std::thread StartBackgroundThread(const std::function<void()>& task, std::exception_ptr& failure,
                                  std::function<void()> ended);

} // namespace tess::platform
