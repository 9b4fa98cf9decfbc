// Moving one chunk of the current input towards the output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "join/JoinState.h"
#include "platform/WriteAll.h"

namespace tess {

// What one chunk moves between: the join's own values, copied, so that the
// copy can run away from the join's state.
struct ChunkRequest {
    platform::FileHandle input = platform::kInvalidFile;
    platform::PendingOutput* output = nullptr;
    char* buffer = nullptr; // ChunkBuffer
    std::uint32_t size = 0; // ChunkSize
    // Consecutive chunks of the input that this one call moves. A kernel
    // copy may move more than the buffer holds; a read moves at most
    // `bufferChunks` of them.
    std::uint32_t chunks = 1;
    std::uint32_t bufferChunks = 1;
    // The bytes of the input read before this call.
    std::uint64_t inputOffset = 0;
    bool kernelCopyUnsupported = false;
    // Only read the bytes into the buffer: a join being broken writes no more.
    bool readOnly = false;
};

struct Chunk {
    // Bytes obtained from the input: 0 at its end, -1 when the read failed.
    std::int64_t count = 0;
    // The bytes are in the output already (copied inside the kernel); else
    // they wait in the buffer.
    bool written = false;
    // The kernel refused to copy between these two files.
    bool kernelCopyRefused = false;
};

// A kernel copy moves whole multiples of this many bytes where the chunk is
// larger: each of an input's chunks then starts at such a multiple, and a
// file system that shares blocks (XFS, btrfs) can share every whole block of
// a part whose size is a multiple of its block, instead of copying the
// blocks that a chunk boundary would cut.
inline constexpr std::uint32_t kCopyAlignment = 1U << 20;

// The most one kernel copy asks for. A file system that shares blocks moves
// an aligned part in a few calls of this size instead of a call per chunk.
inline constexpr std::uint32_t kMostCopyBytes = 1U << 30;

// The bytes a kernel copy of a chunk of `size` asks for.
std::uint32_t KernelCopySize(std::uint32_t size);

// The bytes the call of `request` asks for: `chunks` times KernelCopySize of
// the chunk when the bytes were copied inside the kernel, else as many of
// the chunks as the buffer holds.
// A kernel copy of several chunks that comes to more than kCopyAlignment
// ends at a whole multiple of it in the input, as the chunks of a large one
// start at one: the calls after it then start there too, which lets the
// kernel move whole pages (and share whole blocks) instead of copying pages
// cut in two. A call that returns fewer than asked has reached the end of
// the input, or a short read or copy that the next call goes on from.
std::uint32_t AskedBytes(const ChunkRequest& request, bool written);

// Up to AskedBytes(request, ...) bytes of the input. Copies them inside the
// kernel where it can; else, or when `readOnly`, reads them into the buffer.
Chunk FetchChunk(platform::FileSystem& files, const ChunkRequest& request);

} // namespace tess
