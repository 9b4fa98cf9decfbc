#include "platform/posix/PosixInput.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

#include "platform/Utf.h"

namespace tess::posix {

std::string EncodeName(const WideString& name)
{
    const std::optional<std::string> bytes = platform::EncodeUtf8(name);
    return bytes && bytes->find('\0') == std::string::npos ? *bytes : std::string();
}

UniqueFd OpenRegularForReading(const WideString& name, struct stat* status)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    UniqueFd fd(::open(EncodeName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return fd;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode)) {
        fd.Reset();
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return {};
    }
    // The open set no other status flag, so none is read back first.
    ::fcntl(fd.Get(), F_SETFL, O_RDONLY);
    if (status)
        *status = st;
    return fd;
}

std::int64_t ReadSome(int fd, void* buffer, std::uint32_t count)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace tess::posix
