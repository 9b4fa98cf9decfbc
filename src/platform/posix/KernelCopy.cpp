#include "platform/posix/KernelCopy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess::posix {

namespace {

// The output's block size, in which extents are shared.
std::uint64_t BlockSize(int output)
{
    struct stat st {};
    if (::fstat(output, &st) != 0 || st.st_blksize <= 0)
        return 4096;
    return static_cast<std::uint64_t>(st.st_blksize);
}

} // namespace

KernelCopyCalls KernelCopyCalls::System()
{
    return {&::copy_file_range, &::splice};
}

bool MeansUnsupported(int error)
{
    switch (error) {
    case EXDEV:      // different file systems
    case EINVAL:     // a file or a range this file system will not copy
    case ENOSYS:     // a kernel without the call
    case EOPNOTSUPP: // a file system without it (ENOTSUP is the same number)
    case EBADF:      // an output opened for appending
    case EPERM:      // a sandbox that forbids the call
    case ETXTBSY:
        return true;
    default:
        return false;
    }
}

CopyResult CopyRange(const KernelCopyCalls& calls, int input, int output, std::uint32_t count)
{
    std::uint64_t want = count;
    const off_t position = ::lseek(input, 0, SEEK_CUR);
    if (position > 0) {
        const std::uint64_t block = BlockSize(output);
        const std::uint64_t head = (block - static_cast<std::uint64_t>(position) % block) % block;
        if (head > 0)
            want = std::min(want, head);
    }
    std::uint64_t copied = 0;
    while (copied < count) {
        const ssize_t n = calls.copyFileRange(input, nullptr, output, nullptr, want, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return copied > 0 ? CopyResult{CopyOutcome::Copied, static_cast<std::int64_t>(copied), 0}
                              : CopyResult{CopyOutcome::Unsupported, 0, 0};
        if (n < 0) {
            const int error = errno;
            // The next call meets the failure again.
            if (copied > 0)
                return {CopyOutcome::Copied, static_cast<std::int64_t>(copied), 0};
            return {MeansUnsupported(error) ? CopyOutcome::Unsupported : CopyOutcome::Failed, 0, error};
        }
        copied += static_cast<std::uint64_t>(n);
        want = count - copied;
    }
    return {CopyOutcome::Copied, static_cast<std::int64_t>(copied), 0};
}

} // namespace tess::posix
