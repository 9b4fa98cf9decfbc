// The thread of a task run in the background, as both platforms'
// RunInBackground start it.
#pragma once

#include <exception>
#include <functional>
#include <thread>

namespace tess::platform {

// How long RunInBackground waits for its task before it runs the windows'
// loop meanwhile: no longer than a tick of the join waits for the worker. A
// quick pass (the set-up's look at a few cached files) then costs no turn
// of the loop and no wake-up through it.
inline constexpr int kQuickTaskMs = 1;

// Starts `task` on a thread of its own. What escapes the task is kept in
// `failure`; `ended` runs on that thread once the task is over, to wake the
// windows' loop. `task` and `failure` must outlive the thread.
std::thread StartBackgroundThread(const std::function<void()>& task, std::exception_ptr& failure,
                                  std::function<void()> ended);

} // namespace tess::platform
