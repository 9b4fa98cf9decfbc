// The lines of a checksum file, in the formats that come with parts: GNU
// style ("hash  name", "hash *name", "hash name"), BSD tags ("SHA256 (name) =
// hash"), SFV ("name crc32", ";" comments) and the .crc file that split tools
// write ("filename=", "size=", "crc32=").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CheckCalls.h"

namespace tess {

struct ChecksumLine {
    std::string name; // as written, UTF-8, without a leading "./"
    platform::HashKind kind = platform::HashKind::Sha256;
    std::string digest; // lower-case hex
    // The size of the file, where the format gives one (.crc).
    std::optional<std::uint64_t> size;
};

// Every line of `text` that names a file and its checksum; lines that are
// comments or no checksum are passed over. CR LF and LF both end a line.
std::vector<ChecksumLine> ParseChecksumText(std::string_view text);

// How the messages name an algorithm: "CRC-32", "MD5", "SHA-1", "SHA-256",
// "SHA-512".
const char* HashName(platform::HashKind kind);

} // namespace tess
