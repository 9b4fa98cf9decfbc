#include "join/ChunkCopy.h"

#include <cerrno>
#include <cstring>

namespace tess {

ChunkRequest NextChunk(const JoinState& join, bool readOnly)
{
    return {join.InputHandle,           join.OutputHandle,
            join.ChunkBuffer.get(),     static_cast<std::uint32_t>(join.ChunkSize),
            join.KernelCopyUnsupported, readOnly};
}

Chunk FetchChunk(platform::FileSystem& files, const ChunkRequest& request)
{
    Chunk chunk;
    if (!request.readOnly && !request.kernelCopyUnsupported) {
        const std::int64_t copied = files.CopyChunk(request.input, request.output, request.size);
        if (copied > 0)
            return {copied, true, false};
        chunk.kernelCopyRefused = copied == platform::FileSystem::kCopyUnsupported;
        // On a failure the chunk is read and written again, so that the
        // report names the side that failed. The end of the input is read
        // too: a kernel copy from some file systems (FUSE) reports a read
        // error there as the end of the file.
    }
    chunk.count = files.Read(request.input, request.buffer, request.size);
    return chunk;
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
