// Copies bytes from one file to another inside the kernel, through a pipe of
// our own: splice() takes the input's cached pages into the pipe by
// reference, and they are copied once, into the output. A 1 MiB pipe moves a
// chunk in few calls; measured here it beats both copy_file_range() and a
// read/write loop on ext4.
#pragma once

#include <cstdint>

namespace tess::posix {

class SplicePipe {
public:
    SplicePipe() = default;
    ~SplicePipe();
    SplicePipe(const SplicePipe&) = delete;
    SplicePipe& operator=(const SplicePipe&) = delete;

    enum class Outcome { Copied, Unsupported, Failed };
    struct Result {
        Outcome outcome;
        std::int64_t bytes; // copied, with Copied
        int error;          // errno, with Unsupported and Failed
    };

    // Copies up to `count` bytes from the input's position to the output's,
    // advancing both by the bytes copied. Bytes that reached the pipe but not
    // the output are given back to the input, so nothing is lost or doubled.
    // A failure after some bytes were copied reports those bytes; the next
    // call meets the failure again.
    Result Copy(int input, int output, std::uint32_t count);

private:
    bool Open();
    void Reset();

    int m_read = -1;
    int m_write = -1;
    std::uint32_t m_size = 0;
};

} // namespace tess::posix
