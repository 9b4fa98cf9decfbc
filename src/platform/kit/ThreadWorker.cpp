/*
 * Runs one task at a time on a thread that lives as long as the object. Start hands the task over
 * and marks it in flight; Run takes it, runs it unlocked and records what it threw; WaitIdle
 * passes that to its caller.
 */
#include "platform/kit/ThreadWorker.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace tess::platform {

// m_thread is declared last, so the lock and flags exist before Run uses them.
ThreadWorker::ThreadWorker() : m_thread([this] { Run(); }) {}

ThreadWorker::~ThreadWorker()
{
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return !m_busy; });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ThreadWorker::Start(std::function<void()> task)
{
    {
        std::lock_guard lock(m_lock);
        if (m_busy)
            throw std::logic_error("a task is already in flight");
        m_task = std::move(task);
        m_busy = true;
    }
    m_changed.notify_all();
}

bool ThreadWorker::WaitIdle(int milliseconds)
{
    std::unique_lock lock(m_lock);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_busy; }))
        return false;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return true;
}

void ThreadWorker::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_task || m_quit; });
        if (!m_task)
            return;
        // Emptying m_task keeps the next wait from running the same task again.
        const std::function<void()> task = std::exchange(m_task, nullptr);
        lock.unlock();
        std::exception_ptr failure;
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // Stored before m_busy clears, under one lock, so an idle worker's failure is already
        // visible.
        m_failure = failure;
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace tess::platform
