// A recovery set as the rebuilding needs it, from the packets of its PAR 2.0
// files: the main packet (slice size, the files of the set), each file's
// description (length, name, MD5) and slice checksums, and where each
// recovery slice's data lies. The packets are read by the program's one
// reader (common/Par2Packets.h): each is used only when its MD5 matches, a
// damaged one is passed over and its copy in another file of the set taken,
// and counts and lengths are never trusted for an allocation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Par2Packets.h"
#include "repair/RecoverySet.h"

namespace tess::repair {

// One recovery file: its bytes and its size.
struct PacketFile {
    ReadAt read;
    std::uint64_t size = 0;
};

enum class PacketsStatus {
    Done,
    // No whole main packet in any file.
    NoMainPacket,
    // The main packet names a file whose description or slice checksums
    // are in no file, or do not fit its length.
    Incomplete,
    ReadFailed,
    Stopped,
};

struct RecoveryPackets {
    PacketsStatus status = PacketsStatus::Done;
    // What is missing or wrong (Incomplete).
    std::string problem;
    Md5Digest setId{};
    // The set's files in its own order, with their slice checksums.
    SliceLayout layout;
    // Every recovery slice of the set whose packet is whole, in the order
    // found (a slice repeated in several files is listed each time).
    std::vector<RecoveryBlock> blocks;
    // Packets whose length or MD5 did not hold.
    std::size_t damagedPackets = 0;
};

// The largest slice the reader takes: a recovery packet is read whole to
// check it.
inline constexpr std::uint64_t kMaxSliceSize = par2::kMaxSliceSize;

// Reads the packets of `files`. The set is that of the first whole main
// packet; packets of other sets are passed over. `progress`, when given, is
// called with the bytes read so far; false stops.
RecoveryPackets ReadRecoveryPackets(const std::vector<PacketFile>& files, const BlockDigests& digests,
                                    const std::function<bool(std::uint64_t bytesRead)>& progress = {});

} // namespace tess::repair
