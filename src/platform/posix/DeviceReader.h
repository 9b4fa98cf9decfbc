// A file read from its device past the page cache (O_DIRECT), so that what is
// read is what the device holds and what the cache holds of the file stays as
// it is: the check after a join reads its output back this way.
#pragma once

#include <memory>

#include "platform/kit/HashWorker.h"
#include "platform/posix/UniqueFd.h"

namespace tess::posix {

// A reader of `fd`'s file from the device, which then owns `fd`; null, with
// `fd` left open and as it was, where the file system refuses direct reads
// (procfs, squashfs, some FUSE file systems, a device whose blocks do not
// fit the reads) or may answer them from the cache (btrfs, an encrypted or
// a verity file). A few large reads are kept in flight, so that the device
// is never idle while the bytes already read are used.
std::unique_ptr<platform::FileReader> OpenDeviceReader(UniqueFd& fd);

} // namespace tess::posix
