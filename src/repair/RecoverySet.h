// A recovery set as the rebuilding sees it, in plain data: the size of its
// slices, its files with the checksums of each slice, where its recovery
// slices lie, and how bytes are read and digested. The packet reader fills
// it (RecoveryPackets.h); so can any other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tess::repair {

using Md5Digest = std::array<std::uint8_t, 16>;

// A slice's checksums: those of its bytes, the last slice of a file padded
// with zeros to the slice size.
struct SliceChecksum {
    Md5Digest md5{};
    std::uint32_t crc32 = 0;
};

struct SetFile {
    Md5Digest id{};
    // The name as the set gives it, in UTF-8: its Unicode name where it has
    // one, else the 8-bit name as stored.
    std::string name;
    std::uint64_t length = 0;
    // The MD5 of the whole file.
    Md5Digest hash{};
    // One per slice: length / slice size, rounded up.
    std::vector<SliceChecksum> slices;
};

// The files whose slices the recovery data covers, in the set's own order
// (that of their ids): the first slice of the first file is slice 0, and so
// on through every file.
struct SliceLayout {
    std::uint64_t sliceSize = 0;
    std::vector<SetFile> files;
};

// Where one slice of the set belongs.
struct SliceRef {
    std::uint32_t file = 0;
    std::uint64_t fileOffset = 0;
    // The file's bytes in it: the slice size but for a file's last slice.
    std::uint64_t length = 0;
};

// Every slice of the set, by its index.
std::vector<SliceRef> ListSlices(const SliceLayout& layout);

// Why the layout cannot be worked with (a slice size that is zero or no
// multiple of 4, a file whose slice count does not fit its length, more
// slices than the format can give constants to), or nullopt.
std::optional<std::string> LayoutProblem(const SliceLayout& layout);

// Reads up to `count` bytes at `offset` into `into`: the count read, fewer
// only at the end, or -1 when the read fails. It may be called from any
// thread, one call at a time.
using ReadAt = std::function<std::int64_t(std::uint64_t offset, std::uint8_t* into, std::size_t count)>;

// Reads `count` bytes, continuing short reads: the count read (fewer only
// at the end), or -1 when a read fails.
std::int64_t ReadUpTo(const ReadAt& read, std::uint64_t offset, std::uint8_t* into, std::size_t count);

// A recovery slice: its exponent, and its data (slice size bytes) at
// `offset` of what `read` reads.
struct RecoveryBlock {
    std::uint32_t exponent = 0;
    ReadAt read;
    std::uint64_t offset = 0;
};

// The digests of blocks in memory that the scan and the packets need. The
// platform gives them (libcrypto's or BCrypt's MD5, zlib's CRC-32); they are
// called from several threads at once.
struct BlockDigests {
    std::function<Md5Digest(const std::uint8_t* bytes, std::size_t count)> md5;
    std::function<std::uint32_t(const std::uint8_t* bytes, std::size_t count)> crc32;
};

} // namespace tess::repair
