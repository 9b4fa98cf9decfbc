// Files on a POSIX system: names in UTF-8, low-level handles, and nothing that
// opens a FIFO, socket or device just to look at it.
#pragma once

#include <optional>
#include <sys/stat.h>

#include "platform/Platform.h"
#include "platform/posix/KernelCopy.h"
#include "platform/posix/PosixOutput.h"
#include "platform/posix/SplicePipe.h"
#include "platform/posix/UniqueFd.h"

namespace tess::posix {

class PosixFileSystem : public platform::FileSystem {
public:
    explicit PosixFileSystem(KernelCopyCalls calls = KernelCopyCalls::System(),
                             OutputCalls outputCalls = OutputCalls::System())
        : m_calls(calls), m_pipe(calls), m_outputCalls(outputCalls)
    {
    }
    platform::FileStatus Status(const WideString& name) override;
    platform::FileStatus StatusOf(platform::FileHandle handle) override;
    bool CanOpenForReading(const WideString& name) override;
    bool CanOpenForUpdate(const WideString& name) override;
    std::optional<std::uint64_t> MeasureSize(const WideString& name) override;
    platform::NewOutput CreateOutput(const WideString& name) override;
    platform::FileHandle OpenInput(const WideString& name) override;
    std::int64_t Read(platform::FileHandle handle, void* buffer, std::uint32_t count) override;
    std::int64_t ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count) override;
    std::int64_t Write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override;
    std::int64_t CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count) override;
    bool Close(platform::FileHandle handle) override;
    std::optional<std::vector<platform::FolderEntry>> ListRegularFiles(const WideString& dir) override;
    // On several threads where the list is long: each look and open is a
    // path walk in the kernel, and those of different files run side by side.
    std::vector<platform::MeasuredFile> MeasureFiles(const std::vector<WideString>& names, bool open) override;
    std::string LastErrorText() override;
    bool WriteWholeFile(const std::string& name, const std::string& bytes) override;
    // Linux keeps no mark of where a file came from.
    void CarryZoneMark(platform::FileHandle, const std::vector<WideString>&) override {}

private:
    // Remembers errno of a failed call for LastErrorText.
    int Fail();
    int m_lastError = 0;
    KernelCopyCalls m_calls;
    SplicePipe m_pipe;
    OutputCalls m_outputCalls;
};

} // namespace tess::posix
