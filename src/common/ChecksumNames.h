// The names that checksum files end in, the same wherever the program looks
// for them: a folder's parts leave them out, the check after a join reads
// them.
#pragma once

#include <array>
#include <string_view>

namespace tess {

inline constexpr std::array<std::u16string_view, 6> kChecksumSuffixes = {u".sfv",    u".md5",    u".sha1",
                                                                         u".sha256", u".sha512", u".crc"};

// The end of a list of checksums named after its algorithm (SHA256SUMS, MD5SUMS).
inline constexpr std::u16string_view kChecksumListEnding = u"SUMS";

} // namespace tess
