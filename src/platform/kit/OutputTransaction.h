// The output of a join written whole or not at all, on every platform: the
// order of its end is written here once, over the steps each platform gives
// for one new file beside the name it will take.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace tess::platform {

// One new output file as a platform makes it (already open, beside its
// target) and the steps of its end. Each step reports a failure by false,
// with LastErrorText saying why; none is called twice, and none after Remove.
class OutputSteps {
public:
    virtual ~OutputSteps() = default;
    virtual FileHandle Handle() const = 0;
    virtual std::int64_t Write(const void* buffer, std::uint32_t count) = 0;
    virtual std::int64_t CopyFrom(FileHandle input, std::uint32_t count) = 0;
    // The data on the device.
    virtual bool Flush() = 0;
    // The replaced file's owner, permissions and attributes on the new file
    // (a new name: the attributes of a new file, nothing left hidden).
    virtual bool CopyMetadata() = 0;
    // The file closed; on network and FUSE file systems the last writes may
    // fail only now. The file keeps a name of its own (temporary) and stays
    // held against the clean-up of other joins until Replace or Remove.
    virtual bool Close() = 0;
    // The new file put in the place of its target at once, durably where
    // the system does it in one call.
    virtual bool Replace() = 0;
    // The folder's entry of the replacement on the device.
    virtual bool SyncFolder() = 0;
    // The new file gone, closed first where it is still open. Never fails
    // visibly: it is the clean-up of a failure that is reported already.
    virtual void Remove() = 0;
    // Once the new file is in place, or gone: nothing is held any more.
    virtual void Release() {}
    virtual std::string LastErrorText() const = 0;
    // After Replace: what of the replaced file it could not keep, in words.
    virtual std::string NotKept() const { return {}; }
};

// The pending output over `steps`: flush, metadata, close (Seal), then the
// replacement and the folder's sync (Commit); a step that fails before the
// replacement removes the new file, and so does the destructor of an output
// never committed.
std::unique_ptr<PendingOutput> MakePendingOutput(std::unique_ptr<OutputSteps> steps);

} // namespace tess::platform
