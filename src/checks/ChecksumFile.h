// The lines of a checksum file, in the layouts that come with parts: GNU
// style ("hash  name", "hash *name", escaped names), BSD tags ("SHA256 (name)
// = hash", and OpenSSL's "SHA256(name)= hash"), SFV ("name crc32", ";" comments), the .crc file of split tools
// ("filename=", "size=", "crc32="), certutil's ("SHA256 hash of name:" and the
// hash below), gpg's ("name: HASH IN GROUPS"), and a bare digest of the file
// the checksum file is named after. UTF-8, or UTF-16 with a byte-order mark.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/ChecksumNames.h"

namespace tess {

struct ChecksumLine {
    std::string name; // as written, UTF-8, without a leading "./"
    // nullopt when neither the file's name, a tag nor the length tells the
    // algorithm: such a line gives no verdict.
    std::optional<platform::HashKind> kind;
    std::string digest; // lower-case hex
    // The size of the file, where the format gives one (.crc, .par2).
    std::optional<std::uint64_t> size;
};

// Every line of the checksum file `fileName` (no folder) holding `bytes` that
// names a file and its checksum; comments and prose are passed over.
std::vector<ChecksumLine> ParseChecksumFile(std::string_view bytes, std::u16string_view fileName);

// The text of a checksum file as UTF-8: UTF-16 LE or BE after its byte-order
// mark, UTF-8 without one.
std::string ChecksumFileText(std::string_view bytes);

} // namespace tess
