// Copies bytes from one file to another inside the kernel, through a pipe of
// our own: splice() takes the input's cached pages into the pipe by
// reference, and they are copied once, into the output. A 1 MiB pipe moves a
// chunk in few calls. It serves where copy_file_range() refuses, for instance
// between two file systems of different kinds.
#pragma once

#include <cstdint>

#include "platform/posix/KernelCopy.h"
#include "platform/posix/UniqueFd.h"

namespace tess::posix {

class SplicePipe {
public:
    explicit SplicePipe(KernelCopyCalls calls) : m_calls(calls) {}

    // Copies up to `count` bytes from the input's position to the output's,
    // advancing both by the bytes copied. Bytes that reached the pipe but not
    // the output are given back to the input, so nothing is lost or doubled.
    // A failure after some bytes were copied reports those bytes; the next
    // call meets the failure again.
    CopyResult Copy(int input, int output, std::uint32_t count);

private:
    bool Open();
    void Reset();

    KernelCopyCalls m_calls;
    UniqueFd m_read;
    UniqueFd m_write;
    std::uint32_t m_size = 0;
};

} // namespace tess::posix
