// The join's output on Windows: written into a new hidden file beside the one
// it replaces, flushed, and moved over it only once whole.
#include "platform/PathNames.h"
#include "platform/kit/TemporaryName.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

// Tries new hidden names until one is free; another join into the same
// folder may hold the first.
constexpr int kNameTries = 100;

// The attributes a file may be given; the rest are the system's to keep.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE ToHandle(platform::FileHandle handle)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

// The name that the open handle reaches, links followed; `name` when the
// system cannot tell.
WideString FinalName(HANDLE handle, const WideString& name)
{
    const DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0)
        return name;
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= size)
        return name;
    return FromWide(path.c_str(), length);
}

} // namespace

platform::FileHandle WinFileSystem::OpenOutput(const WideString& name)
{
    PendingOutput output;
    output.target = FullPath(name);
    const platform::FileStatus status = Status(output.target);
    if (status.kind != platform::FileKind::Missing && status.kind != platform::FileKind::Regular) {
        Fail(NotRegularError(status.kind));
        return platform::kInvalidFile;
    }
    if (status.kind == platform::FileKind::Regular) {
        // The file is replaced only at the end, but a file that may not be
        // written (read-only, locked) must not be replaced at all. Opening it
        // writes nothing; through a link, the target is the file replaced.
        const UniqueHandle existing(CreateFileW(LongPathName(output.target).c_str(), GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing) {
            Fail();
            return platform::kInvalidFile;
        }
        output.target = FinalName(existing.Get(), output.target);
        const DWORD attributes = GetFileAttributesW(LongPathName(output.target).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            output.replacedAttributes = attributes & kSettableAttributes;
    }
    const WideString folder = DirectoryOf(output.target);
    const WideString leafName = LeafOf(output.target);
    if (folder.empty() || leafName.empty()) {
        Fail(ERROR_INVALID_NAME);
        return platform::kInvalidFile;
    }
    const std::string leaf = ToUtf8(leafName);
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < kNameTries && handle == INVALID_HANDLE_VALUE; ++tries) {
        output.hidden = folder + FromUtf8(platform::TemporaryLeaf(leaf));
        // No other writer: two joins into one name each write their own file.
        handle = CreateFileW(LongPathName(output.hidden).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        Fail();
        return platform::kInvalidFile;
    }
    const auto key = reinterpret_cast<std::intptr_t>(handle);
    const std::lock_guard<std::mutex> lock(m_outputsGuard);
    m_outputs[key] = std::move(output);
    return static_cast<platform::FileHandle>(key);
}

bool WinFileSystem::FlushOutput(platform::FileHandle output)
{
    if (!FlushFileBuffers(ToHandle(output))) {
        Fail();
        return false;
    }
    return true;
}

bool WinFileSystem::CommitOutput(platform::FileHandle handle)
{
    const std::optional<PendingOutput> output = TakeOutput(handle);
    if (!output) {
        Fail(ERROR_INVALID_HANDLE);
        return false;
    }
    const std::wstring hidden = LongPathName(output->hidden);
    bool done = UniqueHandle(ToHandle(handle)).Close();
    // The replaced file's attributes, or none: the new file is hidden only
    // while it is being written.
    done = done && SetFileAttributesW(hidden.c_str(), output->replacedAttributes.value_or(FILE_ATTRIBUTE_NORMAL));
    done = done && MoveFileExW(hidden.c_str(), LongPathName(output->target).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done) {
        Fail();
        DeleteFileW(hidden.c_str());
    }
    return done;
}

void WinFileSystem::DiscardOutput(platform::FileHandle handle)
{
    if (handle == platform::kInvalidFile)
        return;
    const std::optional<PendingOutput> output = TakeOutput(handle);
    UniqueHandle(ToHandle(handle)).Reset();
    if (output)
        DeleteFileW(LongPathName(output->hidden).c_str());
}

std::optional<WinFileSystem::PendingOutput> WinFileSystem::TakeOutput(platform::FileHandle handle)
{
    const std::lock_guard<std::mutex> lock(m_outputsGuard);
    const auto it = m_outputs.find(static_cast<std::intptr_t>(handle));
    if (it == m_outputs.end())
        return std::nullopt;
    PendingOutput output = std::move(it->second);
    m_outputs.erase(it);
    return output;
}

} // namespace tess::win32
