#include "platform/posix/SplicePipe.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tess::posix {

namespace {

constexpr int kWantedPipeSize = 1 << 20;

} // namespace

bool SplicePipe::Open()
{
    if (m_read)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    m_read = UniqueFd(fds[0]);
    m_write = UniqueFd(fds[1]);
    // Fall back to the default size when the system limit is lower.
    const int size = ::fcntl(m_write.Get(), F_SETPIPE_SZ, kWantedPipeSize);
    m_size = static_cast<std::uint32_t>(size > 0 ? size : ::fcntl(m_write.Get(), F_GETPIPE_SZ));
    return true;
}

// A pipe left holding bytes would hand them to the next copy: start afresh.
void SplicePipe::Reset()
{
    m_read.Reset();
    m_write.Reset();
}

CopyResult SplicePipe::Copy(int input, int output, std::uint32_t count)
{
    if (!Open())
        return {CopyOutcome::Unsupported, 0, errno};
    std::int64_t copied = 0;
    while (copied < count) {
        const auto want = std::min<std::uint64_t>(m_size, count - static_cast<std::uint64_t>(copied));
        const ssize_t in = m_calls.splice(input, nullptr, m_write.Get(), nullptr, want, SPLICE_F_MOVE);
        if (in < 0 && errno == EINTR)
            continue;
        if (in <= 0) {
            if (in == 0 || copied > 0)
                return {CopyOutcome::Copied, copied, 0};
            const int error = errno;
            return {MeansUnsupported(error) ? CopyOutcome::Unsupported : CopyOutcome::Failed, 0, error};
        }
        for (ssize_t left = in; left > 0;) {
            const ssize_t out =
                m_calls.splice(m_read.Get(), nullptr, output, nullptr, static_cast<std::size_t>(left), SPLICE_F_MOVE);
            if (out < 0 && errno == EINTR)
                continue;
            if (out <= 0) {
                const int error = out == 0 ? EIO : errno;
                // Give back to the input what the output did not take.
                ::lseek(input, -static_cast<off_t>(left), SEEK_CUR);
                Reset();
                if (copied > 0)
                    return {CopyOutcome::Copied, copied, 0};
                return {MeansUnsupported(error) ? CopyOutcome::Unsupported : CopyOutcome::Failed, 0, error};
            }
            left -= out;
            copied += out;
        }
    }
    return {CopyOutcome::Copied, copied, 0};
}

} // namespace tess::posix
