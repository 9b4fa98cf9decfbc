// The one reader of PAR 2.0 recovery files. Their files hold packets: the
// main packet gives the slice size and the ids of the files the set
// describes, a file-description packet a file's name, length and the MD5 of
// all its bytes, a Unicode file-name packet its name in UTF-16, a slice
// checksum packet the MD5 and CRC-32 of each of a file's slices, and a
// recovery-slice packet one slice of recovery data with its exponent.
//
// A packet counts only when its own MD5 matches, and only for the set of the
// first main packet found. The index and every recovery volume repeat the
// main and file-description packets, so a damaged one is passed over and
// its copy in another file of the set taken. Every count and length is
// checked against the bytes there are and against the format's bounds
// before it is used; none sizes an allocation on its own, and the bytes read
// and hashed stay within a few times the file's size.
//
// The checks read the names and MD5s (the bodies of slice checksums and
// recovery slices are passed over unread); the rebuilding reads every
// packet it needs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tess::par2 {

using Digest = std::array<std::uint8_t, 16>;
// The MD5 of bytes in memory; nullopt when it cannot be computed.
using Md5 = std::function<std::optional<Digest>(std::string_view bytes)>;
// Reads up to `count` bytes at `offset` of a file: bytes read (0 at the
// end), or -1 on failure.
using ReadAt = std::function<std::int64_t(std::uint64_t offset, void* into, std::uint32_t count)>;
// Called with the bytes read so far by one Read; false stops it.
using Progress = std::function<bool(std::uint64_t bytesRead)>;

// The largest slice taken: a recovery packet is read whole to check it.
inline constexpr std::uint64_t kMaxSliceSize = std::uint64_t{256} << 20;

// What is read of the packets' bodies.
enum class Bodies {
    // Main, file descriptions and Unicode names: what the checks need.
    Names,
    // Besides, the slice checksums and the recovery slices (each checked
    // against its packet's MD5): what the rebuilding needs.
    All,
};

struct SliceChecksum {
    Digest md5{};
    std::uint32_t crc32 = 0;
};

struct MainPacket {
    Digest setId{};
    std::uint64_t sliceSize = 0;
    // The ids as the packet lists them: the `recoverable` files whose slices
    // the recovery data covers, in the set's order, then those only checked.
    std::vector<Digest> fileIds;
    std::size_t recoverable = 0;
};

struct DescribedFile {
    Digest id{};
    // The MD5 of all the file's bytes.
    Digest hash{};
    std::uint64_t length = 0;
    // UTF-8: the Unicode name where one was read, else the 8-bit name as
    // written.
    std::string name;
    // The `file` of the Read that gave the description.
    int file = 0;
};

// One recovery slice whose packet is whole: its data lies at `offset` of
// the file read as `file`.
struct RecoverySlice {
    std::uint32_t exponent = 0;
    int file = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

enum class ReadEnd { Done, ReadFailed, Stopped };

class Packets {
public:
    Packets(Md5 md5, Bodies bodies) : m_md5(std::move(md5)), m_bodies(bodies) {}

    // Reads the packets of one file of the set, `size` bytes long, through
    // `readAt`, which the call does not keep. Past damage, the next packet is
    // looked for at any offset. `whole`: to the file's end; otherwise only
    // until the set is Complete(). `file` tags what this file gives.
    ReadEnd Read(std::uint64_t size, const ReadAt& readAt, int file, bool whole, const Progress& progress = {});

    // A main packet is known, and so is the description of every file it
    // names, and the Unicode name of each whose name packet was seen damaged
    // (with all bodies, the slice checksums of each recoverable file too).
    bool Complete() const;

    const std::optional<MainPacket>& Main() const { return m_main; }

    // The description of `id` in the main packet's set.
    const DescribedFile* Described(const Digest& id) const;
    // The slice checksums of `id` in the main packet's set (all bodies).
    const std::vector<SliceChecksum>* Checksums(const Digest& id) const;

    // The described files in the main packet's order, each once; without a
    // main packet in any file read, those of the set of the first valid
    // description, in the order found.
    std::vector<DescribedFile> Files() const;

    // The recovery slices of the main packet's set in the order found (a
    // slice repeated in several files is listed each time).
    std::vector<RecoverySlice> RecoverySlices() const;

    // Packets with the magic whose length or MD5 did not hold.
    std::size_t DamagedPackets() const { return m_damaged; }

private:
    using Key = std::pair<Digest, Digest>; // set id, file id
    void Take(std::string_view packet, int file, std::uint64_t offset);
    void TakeMain(const Digest& setId, std::string_view body);
    // A damaged name packet says, unverified, which file's name to look for.
    void NoteDamaged(std::string_view packet);
    // The longest packet of a type whose body is read; 0 for those passed
    // over.
    std::uint64_t MaxReadPacket(std::string_view type) const;
    // The length of a packet that is passed over unread is trusted only as
    // far as the main packet tells what it must be.
    bool PlausibleUnread(std::string_view header, std::uint64_t length) const;
    DescribedFile Named(const Key& key, const DescribedFile& description) const;

    Md5 m_md5;
    Bodies m_bodies;
    std::optional<MainPacket> m_main;
    std::map<Key, DescribedFile> m_descriptions;
    std::vector<Key> m_found; // the keys of m_descriptions, in the order found
    std::map<Key, std::string> m_unicodeNames;
    std::set<Key> m_unicodeWanted;
    std::map<Key, std::vector<SliceChecksum>> m_checksums;
    std::vector<std::pair<Digest, RecoverySlice>> m_recovery; // by set id
    std::size_t m_damaged = 0;
    mutable std::optional<bool> m_complete; // Complete(), until something is taken
};

// Lower-case hex of a digest.
std::string Hex(const Digest& digest);
// The `count` bytes that `hex` spells (either case) into `out`; false when
// it does not spell exactly that many.
bool FromHex(std::string_view hex, std::uint8_t* out, std::size_t count);

} // namespace tess::par2
