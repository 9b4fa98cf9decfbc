// Writing a whole buffer through a file layer: the join's chunks and the log
// alike, on every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace tess::platform {

// Writes all `count` bytes, continuing short writes; the reason when a write
// fails. A write that takes nothing reports no error of its own: it counts as
// a full device, as the standard tools count it.
std::optional<std::string> WriteAll(FileSystem& files, FileHandle handle, const char* data, std::uint64_t count);
std::optional<std::string> WriteAll(PendingOutput& output, const char* data, std::uint64_t count);

} // namespace tess::platform
