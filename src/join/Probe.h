// The throughput probe: times a few reads of the first inputs to choose how
// many bytes each tick of the join reads.
#pragma once

#include <cstdint>

#include "join/JoinState.h"

namespace tess {

// What the probe found.
struct ProbeFlags {
    bool fast = true;          // the last measured read beat 5,000,000 bytes a second
    bool untimed = true;       // no timed read took a measurable time
    bool notUpdatable = false; // the last probed input cannot be opened for update
};

// Walks the inputs of `listText` from its start with a cursor of its own,
// reading and timing; leaves no input open.
ProbeFlags ProbeInputs(platform::Platform& platform, const WideString& listText);

// kLargeChunk for inputs found fast (or too fast to measure) that can be
// opened for update; kSmallChunk otherwise.
std::int32_t ChooseChunkSize(const ProbeFlags& flags);

} // namespace tess
