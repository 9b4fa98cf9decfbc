#include "platform/WriteAll.h"

#include <cerrno>
#include <cstring>

namespace tess::platform {

std::optional<std::string> WriteAll(FileSystem& files, FileHandle handle, const char* data, std::uint64_t count)
{
    while (count > 0) {
        const std::int64_t written = files.Write(handle, data, static_cast<std::uint32_t>(count));
        if (written < 0)
            return files.LastErrorText();
        if (written == 0)
            return std::strerror(ENOSPC);
        data += written;
        count -= static_cast<std::uint64_t>(written);
    }
    return std::nullopt;
}

} // namespace tess::platform
