// The worker of the real programs on every platform: one standard thread
// that waits for a task, runs it and waits again.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Platform.h"

namespace tess::platform {

class ThreadWorker final : public Worker {
public:
    ThreadWorker();
    ~ThreadWorker() override;
    ThreadWorker(const ThreadWorker&) = delete;
    ThreadWorker& operator=(const ThreadWorker&) = delete;

    void Start(std::function<void()> task) override;
    bool WaitIdle(int milliseconds) override;

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_task; // handed over, not yet taken by the thread
    bool m_busy = false;          // a task is in flight
    std::exception_ptr m_failure; // what escaped the last task
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace tess::platform
