// Copies inside the kernel, from one file's position to another's: the calls
// themselves, replaceable so that tests can make one of them refuse, and what
// a copy came to.
#pragma once

#include <cstdint>
#include <sys/types.h>

namespace tess::posix {

struct KernelCopyCalls {
    using Call = ssize_t (*)(int, loff_t*, int, loff_t*, std::size_t, unsigned);
    Call copyFileRange;
    Call splice;
    // The kernel's own calls.
    static KernelCopyCalls System();
};

enum class CopyOutcome { Copied, Unsupported, Failed };

struct CopyResult {
    CopyOutcome outcome;
    std::int64_t bytes; // copied, with Copied
    int error;          // errno, with Unsupported and Failed (0: nothing said)
};

// The errors that say "not between these two files" rather than "this failed".
// A real failure mistaken for one of them costs nothing: the next way of
// copying meets it again and reports it.
bool MeansUnsupported(int error);

// Copies up to `count` bytes with copy_file_range(), which shares blocks on
// file systems that can, copies on the server on network file systems and
// inside the kernel elsewhere. Both positions advance by the bytes copied.
// The first call ends at a block boundary of the input, so that the rest of
// a chunk starts where whole blocks can be shared. A first call that copies
// nothing proves nothing (some files report no size) and answers Unsupported
// with error 0, for the next way to look again.
CopyResult CopyRange(const KernelCopyCalls& calls, int input, int output, std::uint32_t count);

} // namespace tess::posix
