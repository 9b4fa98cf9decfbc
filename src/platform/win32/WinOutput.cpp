// The join's output on Windows: written into a new hidden file beside the one
// it replaces, flushed, and put in its place only once whole, keeping the
// replaced file's security, attributes and streams.
#include "platform/win32/WinOutput.h"

#include <memory>

#include "platform/PathNames.h"
#include "platform/kit/OutputTransaction.h"
#include "platform/kit/TemporaryName.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

OutputCalls OutputCalls::System()
{
    return {FlushFileBuffers, CloseHandle, SetFileInformationByHandle, ReplaceFileW, MoveFileExW};
}

namespace {

// The attributes a file may be given; the rest are the system's to keep.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A scanner or an indexer that opens the new or the old file for a moment
// makes the replacement fail with one of these; it is tried again a few
// times before the join fails.
constexpr int kReplaceTries = 10;
constexpr DWORD kReplaceRetryMs = 100;

bool Transient(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// ReplaceFileW cannot do it here (a file system without its calls, the old
// file gone meanwhile): a move takes its place.
bool ReplaceUnsupported(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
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

// Removes the temporary files of joins in `folder` that no running program
// holds open: a join opens its own with no sharing of deletion, so only one
// that a killed join left can be opened here, alone, and deleted on close.
void RemoveLeftovers(const WideString& folder)
{
    WIN32_FIND_DATAW entry{};
    const UniqueFindHandle search(FindFirstFileW(LongPathName(folder + u".*.tmp").c_str(), &entry));
    if (!search)
        return;
    do {
        const WideString leaf = FromWide(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !platform::IsTemporaryLeaf(ToUtf8(leaf)))
            continue;
        UniqueHandle(CreateFileW(LongPathName(folder + leaf).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))
            .Reset();
    } while (FindNextFileW(search.Get(), &entry));
}

class WinOutputSteps final : public platform::OutputSteps {
public:
    WinOutputSteps(WinFileSystem& files, const OutputCalls& calls) : m_files(files), m_calls(calls) {}

    platform::OutputRefusal Open(const WideString& name);
    DWORD Error() const { return m_error; }

    platform::FileHandle Handle() const override
    {
        return static_cast<platform::FileHandle>(reinterpret_cast<std::intptr_t>(m_file.Get()));
    }
    std::int64_t Write(const void* buffer, std::uint32_t count) override
    {
        return Written(m_files.Write(Handle(), buffer, count));
    }
    std::int64_t CopyFrom(platform::FileHandle input, std::uint32_t count) override
    {
        return Written(m_files.CopyChunk(input, Handle(), count));
    }
    bool Flush() override { return m_calls.flushFileBuffers(m_file.Get()) || Failed(); }
    bool CopyMetadata() override;
    bool Close() override { return m_calls.closeHandle(m_file.Release()) || Failed(); }
    bool Replace() override;
    bool SyncFolder() override;
    void Remove() override
    {
        m_file.Reset();
        DeleteFileW(LongPathName(m_temporary).c_str());
    }
    std::string LastErrorText() const override { return m_errorText.empty() ? ErrorText(m_error) : m_errorText; }
    std::string NotKept() const override { return m_notKept; }
    void Release() override { m_held.Reset(); }

private:
    bool Failed(DWORD error = GetLastError())
    {
        m_error = error;
        m_errorText.clear();
        return false;
    }
    std::int64_t Written(std::int64_t n)
    {
        if (n < 0)
            m_errorText = m_files.LastErrorText();
        return n;
    }
    // One call of the replacement, tried again while a scanner holds a file.
    template <class Call> bool Retried(Call call)
    {
        for (int tries = 1;; ++tries) {
            if (call())
                return true;
            const DWORD error = GetLastError();
            if (!Transient(error) || tries == kReplaceTries)
                return Failed(error);
            Sleep(kReplaceRetryMs);
        }
    }

    WinFileSystem& m_files;
    const OutputCalls& m_calls;
    WideString m_target;    // the file it replaces or becomes, links followed
    WideString m_temporary; // its own hidden name in the same folder
    bool m_replaces = false;
    DWORD m_attributes = FILE_ATTRIBUTE_NORMAL; // what the file in place is to have
    LARGE_INTEGER m_created{};                  // the replaced file's creation time
    bool m_replacedByMove = false;
    UniqueHandle m_file;
    UniqueHandle m_held;
    DWORD m_error = ERROR_SUCCESS;
    std::string m_errorText;
    std::string m_notKept;
};

platform::OutputRefusal WinOutputSteps::Open(const WideString& name)
{
    m_target = FullPath(name);
    const platform::FileStatus status = m_files.Status(m_target);
    if (status.kind != platform::FileKind::Missing && status.kind != platform::FileKind::Regular)
        return Failed(NotRegularError(status.kind)), platform::OutputRefusal::CannotOpen;
    if (status.kind == platform::FileKind::Regular) {
        // The file is replaced only at the end, but one that may not be
        // replaced (read-only, or open in a program that shares no
        // deletion) must not make the whole join run first. The replacement
        // needs writing and deleting; opening for them writes nothing.
        const UniqueHandle existing(CreateFileW(LongPathName(m_target).c_str(), GENERIC_WRITE | DELETE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing) {
            const DWORD error = GetLastError();
            Failed(error);
            return error == ERROR_SHARING_VIOLATION ? platform::OutputRefusal::InUse
                                                    : platform::OutputRefusal::CannotOpen;
        }
        // Through a link, the target is the file replaced.
        m_target = FinalName(existing.Get(), m_target);
        FILE_BASIC_INFO info{};
        if (GetFileInformationByHandleEx(existing.Get(), FileBasicInfo, &info, sizeof info)) {
            m_attributes = info.FileAttributes & kSettableAttributes;
            m_created = info.CreationTime;
        }
        if (m_attributes == 0)
            m_attributes = FILE_ATTRIBUTE_NORMAL;
        m_replaces = true;
    }
    const WideString folder = DirectoryOf(m_target);
    const WideString leaf = LeafOf(m_target);
    if (folder.empty() || leaf.empty())
        return Failed(ERROR_INVALID_NAME), platform::OutputRefusal::CannotOpen;
    RemoveLeftovers(folder);
    m_temporary = folder + FromUtf8(platform::TemporaryLeaf(ToUtf8(leaf)));
    // Shared with readers only: no other join writes into it, and no
    // clean-up of another deletes it while this join runs.
    m_file = UniqueHandle(CreateFileW(LongPathName(m_temporary).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!m_file) {
        m_temporary.clear();
        return Failed(), platform::OutputRefusal::CannotOpen;
    }
    // Held from the close to the replacement too, so that the clean-up of
    // another join cannot open it alone then. It shares all the
    // replacement needs.
    m_held = UniqueHandle(CreateFileW(LongPathName(m_temporary).c_str(), FILE_READ_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    return platform::OutputRefusal::None;
}

bool WinOutputSteps::CopyMetadata()
{
    // The replaced file's attributes, or those of a new file: the file is
    // hidden only while it is being written. Zero leaves a time unchanged.
    FILE_BASIC_INFO info{};
    info.FileAttributes = m_attributes;
    info.CreationTime = m_created;
    return m_calls.setFileInformationByHandle(m_file.Get(), FileBasicInfo, &info, sizeof info) || Failed();
}

bool WinOutputSteps::Replace()
{
    const std::wstring target = LongPathName(m_target);
    const std::wstring temporary = LongPathName(m_temporary);
    if (m_replaces) {
        // The old file's security, owner, streams and attributes stay with
        // the name. ReplaceFileW opens the new file sharing no reading:
        // this join's own hold on it goes first.
        m_held.Reset();
        if (Retried([&] {
                return m_calls.replaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                                            nullptr);
            }))
            return true;
        if (!ReplaceUnsupported(m_error))
            return false;
        // The old file is gone meanwhile, or this file system cannot
        // replace: a move takes the name, and what it drops is said.
        if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
            m_notKept = "security and streams";
    }
    m_replacedByMove = true;
    return Retried([&] {
        return m_calls.moveFileExW(temporary.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
}

bool WinOutputSteps::SyncFolder()
{
    // A move with write-through returns once it is on the device.
    // ReplaceFileW has no such flag: the file in place is flushed, which
    // writes its entry with it.
    if (m_replacedByMove)
        return true;
    const UniqueHandle placed(CreateFileW(LongPathName(m_target).c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A program that opened the new file meanwhile (a scanner, an indexer)
    // may keep it from being opened for the flush; the replacement itself
    // stands, and the system writes its entry back in its own time.
    if (!placed)
        return true;
    return m_calls.flushFileBuffers(placed.Get()) || Failed();
}

} // namespace

platform::NewOutput WinFileSystem::CreateOutput(const WideString& name)
{
    auto steps = std::make_unique<WinOutputSteps>(*this, m_outputCalls);
    const platform::OutputRefusal refusal = steps->Open(name);
    if (refusal != platform::OutputRefusal::None) {
        Fail(steps->Error());
        return {nullptr, refusal};
    }
    return {platform::MakePendingOutput(std::move(steps)), platform::OutputRefusal::None};
}

} // namespace tess::win32
