// How a file's name reaches the system, and how a file is opened and read for
// its bytes: a join's inputs and the checks' hashes go the same way.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "platform/Platform.h"
#include "platform/posix/UniqueFd.h"

namespace tess::posix {

// The name's bytes. A name that has none (a lone surrogate, or a NUL, which
// would end the name early) becomes the empty path, which names no file
// (ENOENT): it must never name another one.
std::string EncodeName(const WideString& name);

// Opens an existing regular file read only. Nothing blocks on a FIFO; a file
// that is not regular is refused with EISDIR or EINVAL in errno. `status`,
// when given, receives what the open file is.
UniqueFd OpenRegularForReading(const WideString& name, struct stat* status = nullptr);

// Bytes read (0 at the end), or -1 with errno; an interrupted read is retried.
std::int64_t ReadSome(int fd, void* buffer, std::uint32_t count);

} // namespace tess::posix
