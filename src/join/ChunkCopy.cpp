#include "join/ChunkCopy.h"

#include <algorithm>

namespace tess {

std::uint32_t KernelCopySize(std::uint32_t size)
{
    return size > kCopyAlignment ? size - size % kCopyAlignment : size;
}

std::uint32_t AskedBytes(const ChunkRequest& request, bool written)
{
    if (!written)
        return request.size * std::max<std::uint32_t>(1, std::min(request.chunks, request.bufferChunks));
    const std::uint32_t bytes = KernelCopySize(request.size) * request.chunks;
    if (request.chunks == 1 || bytes <= kCopyAlignment)
        return bytes;
    // Less than kCopyAlignment is cut, so some bytes remain.
    return bytes - static_cast<std::uint32_t>((request.inputOffset + bytes) % kCopyAlignment);
}

Chunk FetchChunk(platform::FileSystem& files, const ChunkRequest& request)
{
    Chunk chunk;
    if (!request.readOnly && !request.kernelCopyUnsupported) {
        const std::int64_t copied = request.output->CopyFrom(request.input, AskedBytes(request, true));
        if (copied > 0)
            return {copied, true, false};
        chunk.kernelCopyRefused = copied == platform::FileSystem::kCopyUnsupported;
        // On a failure the chunk is read and written again, so that the
        // report names the side that failed. The end of the input is read
        // too: a kernel copy from some file systems (FUSE) reports a read
        // error there as the end of the file.
    }
    chunk.count = files.Read(request.input, request.buffer, AskedBytes(request, false));
    return chunk;
}

} // namespace tess
