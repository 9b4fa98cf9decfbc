#include "platform/WriteAll.h"

#include <cerrno>
#include <cstring>

namespace tess::platform {

namespace {

template <class WriteCall, class ErrorCall>
std::optional<std::string> WriteAllWith(WriteCall write, ErrorCall error, const char* data, std::uint64_t count)
{
    while (count > 0) {
        const std::int64_t written = write(data, static_cast<std::uint32_t>(count));
        if (written < 0)
            return error();
        if (written == 0)
            return std::strerror(ENOSPC);
        data += written;
        count -= static_cast<std::uint64_t>(written);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> WriteAll(FileSystem& files, FileHandle handle, const char* data, std::uint64_t count)
{
    return WriteAllWith([&](const char* at, std::uint32_t n) { return files.Write(handle, at, n); },
                        [&] { return files.LastErrorText(); }, data, count);
}

std::optional<std::string> WriteAll(PendingOutput& output, const char* data, std::uint64_t count)
{
    return WriteAllWith([&](const char* at, std::uint32_t n) { return output.Write(at, n); },
                        [&] { return output.LastErrorText(); }, data, count);
}

} // namespace tess::platform
