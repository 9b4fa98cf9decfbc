// Files on a POSIX system: names in UTF-8, low-level handles, and nothing that
// opens a FIFO, socket or device just to look at it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>

#include "platform/Platform.h"
#include "platform/posix/KernelCopy.h"
#include "platform/posix/SplicePipe.h"
#include "platform/posix/UniqueFd.h"
#include "platform/posix/Writeback.h"

namespace tess::posix {

class PosixFileSystem : public platform::FileSystem {
public:
    explicit PosixFileSystem(KernelCopyCalls calls = KernelCopyCalls::System()) : m_calls(calls), m_pipe(calls) {}
    platform::FileStatus Status(const WideString& name) override;
    bool CanOpenForReading(const WideString& name) override;
    bool CanOpenForUpdate(const WideString& name) override;
    std::optional<std::uint64_t> MeasureSize(const WideString& name) override;
    platform::FileHandle OpenOutput(const WideString& name) override;
    bool FlushOutput(platform::FileHandle output) override;
    bool CommitOutput(platform::FileHandle output) override;
    void DiscardOutput(platform::FileHandle output) override;
    platform::FileHandle OpenInput(const WideString& name) override;
    std::int64_t Read(platform::FileHandle handle, void* buffer, std::uint32_t count) override;
    std::int64_t ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count) override;
    std::int64_t Write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override;
    std::int64_t CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count) override;
    bool Close(platform::FileHandle handle) override;
    std::optional<std::vector<platform::FolderEntry>> ListRegularFiles(const WideString& dir) override;
    std::string LastErrorText() override;
    bool WriteWholeFile(const std::string& name, const std::string& bytes) override;

private:
    // An output not yet put in place.
    struct PendingOutput {
        UniqueFd folder;  // the folder that takes it, open to flush the rename
        std::string leaf; // the name it replaces or takes there
        // Its hidden name there; empty while it has none (O_TMPFILE).
        std::string hiddenLeaf;
        std::optional<struct stat> replaced; // the file it replaces
    };
    PendingOutput TakeOutput(int fd);
    // Starts writing back what a join wrote into its output so far.
    void StartWriteback(int fd);

    // Remembers errno of a failed call for LastErrorText.
    int Fail();
    int m_lastError = 0;
    KernelCopyCalls m_calls;
    SplicePipe m_pipe;
    std::mutex m_outputsGuard;
    std::map<int, PendingOutput> m_outputs;
    Writeback m_writeback;
};

} // namespace tess::posix
