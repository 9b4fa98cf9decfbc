// Files on Windows: wide names, handles that are HANDLEs, sharing that lets
// the inputs be read while others read or write them, 64-bit sizes, and the
// \\?\ form for names longer than the classic limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/MeasureFiles.h"
#include "platform/Platform.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WinApi.h"
#include "platform/win32/WinOutput.h"

namespace tess::win32 {

// The name as the wide calls take it: long absolute names get the \\?\ form.
std::wstring LongPathName(const WideString& name);
// `name` made absolute against the current folder, of any length; an empty
// name stays empty, as it names no file.
WideString FullPath(const WideString& name);

// The one way a file is opened and read for its bytes, by a join's inputs and
// the checks' hashes alike: an existing regular file, shared with other
// readers and writers. No handle when it cannot be opened or is no regular
// file; GetLastError then says why. `flags` are CreateFileW's.
UniqueHandle OpenRegularFile(const WideString& name, DWORD access, DWORD flags = FILE_ATTRIBUTE_NORMAL);
// Bytes read (0 at the end), or -1 with GetLastError set.
std::int64_t ReadSome(HANDLE handle, void* buffer, std::uint32_t count);

class WinFileSystem : public platform::FileSystem {
public:
    explicit WinFileSystem(OutputCalls outputCalls = OutputCalls::System()) : m_outputCalls(outputCalls) {}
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
    // One file after the other, through the calls above.
    std::vector<platform::MeasuredFile> MeasureFiles(const std::vector<WideString>& names, bool open) override
    {
        return platform::MeasureFilesOneByOne(*this, names, open);
    }
    std::string LastErrorText() override;
    bool WriteWholeFile(const std::string& name, const std::string& bytes) override;
    // WinZoneMark.cpp
    void CarryZoneMark(platform::FileHandle output, const std::vector<WideString>& inputs) override;

private:
    // OpenRegularFile, with the reason of a failure kept for LastErrorText.
    UniqueHandle OpenRegular(const WideString& name, DWORD access);
    // Keeps the error of the last failed call.
    void Fail(DWORD error);
    void Fail() { Fail(GetLastError()); }
    DWORD m_lastError = ERROR_SUCCESS;
    OutputCalls m_outputCalls;
};

// The system's wording of `error`, as the reports put it in parentheses.
std::string ErrorText(DWORD error);

// The reason given when a name is there but is no regular file.
DWORD NotRegularError(platform::FileKind kind);

} // namespace tess::win32
