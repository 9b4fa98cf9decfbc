// Moving one chunk of the current input towards the output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "join/JoinState.h"

namespace tess {

struct Chunk {
    // Bytes obtained from the input: 0 at its end, -1 when the read failed.
    std::int64_t count = 0;
    // The bytes are in the output already (copied inside the kernel); else
    // they wait in ChunkBuffer.
    bool written = false;
};

// Up to ChunkSize bytes of the current input. Copies them inside the kernel
// where it can; `readOnly` only reads them into ChunkBuffer (a join being
// broken writes no more).
Chunk FetchChunk(platform::FileSystem& files, JoinState& join, bool readOnly);

// Writes all `count` bytes, continuing short writes; the reason when a write
// fails. A write that takes nothing reports no error of its own: it counts as
// a full device, as the standard tools count it.
std::optional<std::string> WriteAll(platform::FileSystem& files, platform::FileHandle handle, const char* data,
                                    std::uint64_t count);

} // namespace tess
