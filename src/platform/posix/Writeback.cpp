#include "platform/posix/Writeback.h"

#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace tess::posix {

Writeback::~Writeback()
{
    {
        const std::lock_guard lock(m_guard);
        m_ending = true;
    }
    m_changed.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    for (const Request& request : m_requests)
        if (request.own >= 0)
            ::close(request.own);
}

void Writeback::More(int fd)
{
    const std::lock_guard lock(m_guard);
    Request request{fd};
    if (!m_known.contains(fd)) {
        request.own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (request.own < 0)
            return;
        m_known.insert(fd);
    } else {
        // One request waiting is enough: each writes back all that is new.
        for (const Request& waiting : m_requests)
            if (waiting.fd == fd && !waiting.forget)
                return;
    }
    m_requests.push_back(request);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Serve(); });
    m_changed.notify_one();
}

void Writeback::Forget(int fd)
{
    const std::lock_guard lock(m_guard);
    if (!m_known.erase(fd))
        return;
    m_requests.push_back(Request{fd, -1, true});
    m_changed.notify_one();
}

void Writeback::Serve()
{
    // The thread's duplicates, by the caller's number.
    std::map<int, int> own;
    std::unique_lock lock(m_guard);
    for (;;) {
        m_changed.wait(lock, [&] { return m_ending || !m_requests.empty(); });
        if (m_ending)
            break;
        const Request request = m_requests.front();
        m_requests.pop_front();
        if (request.own >= 0)
            own[request.fd] = request.own;
        const auto held = own.find(request.fd);
        if (held == own.end())
            continue;
        const int fd = held->second;
        if (request.forget)
            own.erase(held);
        lock.unlock();
        // Starts writing back what is dirty and not yet on its way, and
        // returns without waiting for it; an error shows at the flush.
        if (request.forget)
            ::close(fd);
        else
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        lock.lock();
    }
    for (const auto& [fd, duplicate] : own)
        ::close(duplicate);
}

} // namespace tess::posix
