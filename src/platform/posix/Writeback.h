// The streaming writeback of a join's output: each chunk that lands is
// handed to the device without waiting for it, so that the flush at the end
// has little left to wait for. The calls run on a thread of their own: the
// thread that copies only notes that there is more to write back.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace tess::posix {

class Writeback {
public:
    Writeback() = default;
    // Waits for the call in flight and closes what it still holds.
    ~Writeback();
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

    // `fd` has new bytes to write back. It is duplicated the first time, so
    // that the thread never calls on a number that was closed and reused.
    void More(int fd);
    // `fd` is about to be flushed, discarded or closed: nothing more is
    // written back through it.
    void Forget(int fd);

private:
    struct Request {
        int fd;       // the caller's number
        int own = -1; // the thread's duplicate, on the first request
        bool forget = false;
    };
    void Serve();

    std::mutex m_guard;
    std::condition_variable m_changed;
    std::deque<Request> m_requests;
    std::set<int> m_known; // the caller's numbers the thread holds a duplicate of
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace tess::posix
