// Which files of a folder that comes in whole (dropped, or named on the
// command line) may be parts of a split file. The rule is the same on every
// platform; each file system only says which files it marks hidden.
#pragma once

#include "platform/Platform.h"

namespace tess {

// A checksum file by its name: ".sfv", ".md5", ".sha1", ".sha256", ".sha512"
// or ".crc" in any case, or a name that ends in "SUMS" (SHA256SUMS, MD5SUMS).
bool IsChecksumFileName(const WideString& name);

// Not a dot file, not marked hidden or system, not a checksum file: the
// desktop's thumbnails and folder settings and the set's checksums are no
// parts.
bool MayBeAPart(const platform::FolderEntry& entry);

} // namespace tess
