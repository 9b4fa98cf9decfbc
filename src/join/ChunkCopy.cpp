#include "join/ChunkCopy.h"

#include <cerrno>
#include <cstring>

namespace tess {

Chunk FetchChunk(platform::FileSystem& files, JoinState& join, bool readOnly)
{
    const auto size = static_cast<std::uint32_t>(join.ChunkSize);
    if (!readOnly && !join.KernelCopyUnsupported) {
        const std::int64_t copied = files.CopyChunk(join.InputHandle, join.OutputHandle, size);
        if (copied > 0)
            return {copied, true};
        if (copied == platform::FileSystem::kCopyUnsupported)
            join.KernelCopyUnsupported = true;
        // On a failure the chunk is read and written again, so that the
        // report names the side that failed. The end of the input is read
        // too: a kernel copy from some file systems (FUSE) reports a read
        // error there as the end of the file.
    }
    return {files.Read(join.InputHandle, join.ChunkBuffer.get(), size), false};
}

std::optional<std::string> WriteAll(platform::FileSystem& files, platform::FileHandle handle, const char* data,
                                    std::uint64_t count)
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

} // namespace tess
