// Which files of a folder that comes in whole (dropped, or named on the
// command line) may be parts of a split file. The rule is the same on every
// platform; each file system only says which files it marks hidden.
#pragma once

#include "platform/Platform.h"

namespace tess {

// A checksum file by its name, as the checks read it: a checksum suffix in
// any case (".sfv", ".md5", ".sha256", ".sha256sum", ".sha3", ".b2", ".crc"
// and the like), or a name that ends in "SUMS" (SHA256SUMS, B2SUMS).
bool IsChecksumFileName(const WideString& name);

// Not a dot file, not marked hidden or system, not a file that systems leave
// in folders (Thumbs.db, desktop.ini, AppleDouble "._" files), not a recovery
// file (.par2) and not a checksum file: none of them is a part.
bool MayBeAPart(const platform::FolderEntry& entry);

} // namespace tess
