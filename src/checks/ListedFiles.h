// What Save As learns of the listed files before the save dialog, in one
// pass in the background: each file's size, and the first bytes of
// those whose names an archive's volumes could have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tess {

struct ListedFile {
    WideString path;
    std::optional<std::uint64_t> size; // nullopt: no regular file
    // The file's first bytes (at most kHeadBytes), where they can tell an
    // archive volume; empty otherwise, or when it cannot be read.
    std::string head;
};

// The pass itself, over the list's entries in their order: every call it
// makes may block.
std::vector<ListedFile> ReadListedFiles(platform::FileSystem& files, const std::vector<WideString>& entries);

} // namespace tess
