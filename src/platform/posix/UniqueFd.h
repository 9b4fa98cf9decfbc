// A file descriptor with one owner, closed when the owner goes.
#pragma once

#include <cerrno>
#include <unistd.h>

#include "platform/kit/UniqueResource.h"

namespace tess::posix {

struct FdTraits {
    using Value = int;
    static int None() { return -1; }
    static int Normal(int fd) { return fd < 0 ? -1 : fd; }
    // On Linux the descriptor is gone even when close fails, and EINTR says
    // nothing about the data.
    static bool Close(int fd) { return ::close(fd) == 0 || errno == EINTR; }
    static void Drop(int fd)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
};

using UniqueFd = platform::UniqueResource<FdTraits>;

} // namespace tess::posix
