// The system calls by which a join's output on a POSIX system is made, put
// in place and made durable: replaceable, so that tests can see each one
// asked for, and make one of them refuse.
#pragma once

#include <sys/types.h>

namespace tess::posix {

struct OutputCalls {
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);
    // The kernel's own calls.
    static OutputCalls System();
};

} // namespace tess::posix
