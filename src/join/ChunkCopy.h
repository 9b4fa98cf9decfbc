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
    bool kernelCopyUnsupported = false;
    // Only read the bytes into the buffer: a join being broken writes no more.
    bool readOnly = false;
};

// The request for the next chunk of the join's current input.
ChunkRequest NextChunk(const JoinState& join, bool readOnly);

struct Chunk {
    // Bytes obtained from the input: 0 at its end, -1 when the read failed.
    std::int64_t count = 0;
    // The bytes are in the output already (copied inside the kernel); else
    // they wait in the buffer.
    bool written = false;
    // The kernel refused to copy between these two files.
    bool kernelCopyRefused = false;
};

// Up to `size` bytes of the input. Copies them inside the kernel where it
// can; else, or when `readOnly`, reads them into the buffer.
Chunk FetchChunk(platform::FileSystem& files, const ChunkRequest& request);

} // namespace tess
