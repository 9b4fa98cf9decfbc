// The MD5s in a recovery set (PAR 2.0). Its files hold packets: the main
// packet lists the ids of the files the set describes, a file-description
// packet gives a file's name, length and the MD5 of all its bytes, and a
// Unicode file-name packet its name in UTF-16. A packet counts only when its
// own MD5 matches, and only for the set of the main packet; the index and
// every recovery volume repeat the main and file-description packets, so a
// damaged one is taken from another file of the set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/ChecksumFile.h"
#include "common/Par2Packets.h"

namespace tess {

// The MD5 of bytes in memory, in lower-case hex; nullopt when it cannot be
// computed.
using Md5Function = std::function<std::optional<std::string>(std::string_view bytes)>;
// Reads up to `count` bytes at `offset` of a file: bytes read (0 at the
// end), or -1 on failure.
using ReadAtFunction = std::function<std::int64_t(std::uint64_t offset, void* buffer, std::uint32_t count)>;

// What the files of one recovery set say, gathered file by file, as the
// checks need it: the names, lengths and MD5s of the files it describes.
// The packets are read by the program's one reader (common/Par2Packets.h).
class Par2Set {
public:
    explicit Par2Set(const Md5Function& md5);

    // Reads the packets of one file of the set, `size` bytes long, through
    // `readAt`, which the call does not keep. The bodies of the packets the
    // checks do not use (recovery slices, slice checksums) are passed over
    // unread. `whole`: to the file's end (an index, where the optional
    // packets are); otherwise only until the set is Complete(). `file` tags
    // what this file gives.
    void Read(std::uint64_t size, const ReadAtFunction& readAt, int file, bool whole);

    // A main packet is known, and so is the description of every file it
    // names, and the Unicode name of each whose name packet was seen damaged.
    bool Complete() const { return m_packets.Complete(); }

    struct File {
        ChecksumLine line;
        int file; // the `file` of the Read that gave its description
    };
    // The described files in the main packet's order; without a main packet
    // in any file read, those of the set of the first valid description, in
    // the order found. A Unicode name is taken over the 8-bit one.
    std::vector<File> Files() const;

private:
    par2::Packets m_packets;
};

// The files that the packets in `bytes`, one file of a set, describe.
std::vector<ChecksumLine> ParsePar2(std::string_view bytes, const Md5Function& md5);

} // namespace tess
