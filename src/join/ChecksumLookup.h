// Finding the checksum that describes a join's output, in the folders of the
// listed files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/CheckCalls.h"

namespace tess {

struct FoundChecksum {
    platform::HashKind kind = platform::HashKind::Sha256;
    std::string digest; // lower-case hex
    std::optional<std::uint64_t> size;
    WideString file; // the checksum file, full path
};

// Looks, folder by folder in list order, for a checksum of a file named as
// the output or as the parts' shared name ("video.mkv" for "video.mkv.001"):
// first in a file of that name and a checksum suffix (.sfv, .md5, .sha1,
// .sha256, .sha512, .crc), then as a line of a list (*SUMS, any .sfv, .md5 or
// .sha* file). Names compare as the file system compares them.
std::optional<FoundChecksum> FindChecksum(platform::FileSystem& files, platform::CheckCalls& checks,
                                          const std::vector<WideString>& inputs, const WideString& output);

} // namespace tess
