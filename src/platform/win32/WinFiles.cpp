#include "platform/win32/WinFiles.h"

#include <algorithm>
#include <limits>

#include "platform/PathNames.h"
#include "platform/WriteAll.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE ToHandle(platform::FileHandle handle)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

platform::FileHandle FromHandle(HANDLE handle)
{
    return static_cast<platform::FileHandle>(reinterpret_cast<std::intptr_t>(handle));
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Names in the device namespace are never opened just to look at them.
bool IsDeviceName(const std::wstring& name)
{
    return StartsWith(name, L"\\\\.\\") || StartsWith(name, L"\\\\?\\GLOBALROOT");
}

HANDLE Open(const std::wstring& name, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return CreateFileW(name.c_str(), access, kShareReadWrite, nullptr, disposition, flags, nullptr);
}

// What the open handle is: a file on a disk, a directory, or something else.
platform::FileStatus StatusOfHandle(HANDLE handle)
{
    platform::FileStatus status;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
        status.kind = platform::FileKind::Other;
        return status;
    }
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? platform::FileKind::Directory
                                                                     : platform::FileKind::Regular;
    // The volume and the file's index on it name the file, whatever link or
    // spelling reached it.
    status.id = {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    status.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.modified = static_cast<std::int64_t>((std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                                info.ftLastWriteTime.dwLowDateTime);
    return status;
}

} // namespace

DWORD NotRegularError(platform::FileKind kind)
{
    return kind == platform::FileKind::Directory ? ERROR_ACCESS_DENIED : ERROR_INVALID_FUNCTION;
}

namespace {

// A name whose last part ends in a dot or a space ("p.", "q "), which the
// system would trim; "." and ".." are no such names.
bool EndsInDotOrSpace(const WideString& name)
{
    const WideString leaf = LeafOf(name);
    return !leaf.empty() && leaf != u"." && leaf != u".." && (leaf.back() == u'.' || leaf.back() == u' ');
}

} // namespace

WideString FullPath(const WideString& name)
{
    if (name.empty())
        return name;
    // The system drops a name's trailing dots and spaces as it makes it
    // whole: "p." would become "p", another file. Only the folder is made
    // whole then, and the name kept as it is.
    if (EndsInDotOrSpace(name)) {
        return WithSeparator(FullPath(FolderOf(name))) + LeafOf(name);
    }
    const std::wstring path = ToWide(name);
    // The size asked for includes the terminating zero; the length given back
    // does not. A name longer than MAX_PATH is made whole just the same.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return name;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return name;
    return FromWide(full.c_str(), length);
}

std::wstring LongPathName(const WideString& name)
{
    std::wstring path = ToWide(name);
    if (StartsWith(path, L"\\\\?\\") || IsDeviceName(path))
        return path;
    // A trailing dot or space is kept only in the \\?\ form.
    if (path.size() < MAX_PATH - 12 && !EndsInDotOrSpace(name))
        return path;
    // The \\?\ form takes the name as it stands: make it whole and clean first.
    const std::wstring full = ToWide(FullPath(name));
    if (StartsWith(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

void WinFileSystem::Fail(DWORD error)
{
    m_lastError = error;
}

namespace {

// The file `path` names, looked at without any access asked; backup
// semantics open directories too. Missing when it cannot be opened.
platform::FileStatus StatusOfPath(const std::wstring& path)
{
    platform::FileStatus status;
    if (IsDeviceName(path)) {
        status.kind = platform::FileKind::Other;
        return status;
    }
    const UniqueHandle handle(Open(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    return handle ? StatusOfHandle(handle.Get()) : status;
}

} // namespace

UniqueHandle OpenRegularFile(const WideString& name, DWORD access, DWORD flags)
{
    const std::wstring path = LongPathName(name);
    const platform::FileStatus status = StatusOfPath(path);
    if (status.kind == platform::FileKind::Missing)
        return {};
    if (status.kind != platform::FileKind::Regular) {
        SetLastError(NotRegularError(status.kind));
        return {};
    }
    UniqueHandle handle(Open(path, access, OPEN_EXISTING, flags));
    if (!handle)
        return handle;
    // The name may have been replaced since the look: trust the handle.
    const platform::FileStatus opened = StatusOfHandle(handle.Get());
    if (opened.kind != platform::FileKind::Regular) {
        handle.Reset();
        SetLastError(NotRegularError(opened.kind));
        return {};
    }
    return handle;
}

std::int64_t ReadSome(HANDLE handle, void* buffer, std::uint32_t count)
{
    DWORD done = 0;
    if (ReadFile(handle, buffer, count, &done, nullptr))
        return done;
    if (GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    return -1;
}

platform::FileStatus WinFileSystem::Status(const WideString& name)
{
    const platform::FileStatus status = StatusOfPath(LongPathName(name));
    if (status.kind == platform::FileKind::Missing)
        Fail();
    return status;
}

platform::FileStatus WinFileSystem::StatusOf(platform::FileHandle handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(ToHandle(handle), &info)) {
        Fail();
        return {};
    }
    return StatusOfHandle(ToHandle(handle));
}

UniqueHandle WinFileSystem::OpenRegular(const WideString& name, DWORD access)
{
    UniqueHandle handle = OpenRegularFile(name, access);
    if (!handle)
        Fail();
    return handle;
}

bool WinFileSystem::CanOpenForReading(const WideString& name)
{
    const platform::FileStatus status = Status(name);
    if (status.kind == platform::FileKind::Missing)
        return false;
    if (status.kind != platform::FileKind::Regular)
        return true;
    return static_cast<bool>(OpenRegular(name, GENERIC_READ));
}

bool WinFileSystem::CanOpenForUpdate(const WideString& name)
{
    return static_cast<bool>(OpenRegular(name, GENERIC_READ | GENERIC_WRITE));
}

std::optional<std::uint64_t> WinFileSystem::MeasureSize(const WideString& name)
{
    const UniqueHandle handle = OpenRegular(name, GENERIC_READ);
    if (!handle)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.Get(), &size)) {
        Fail();
        return std::nullopt;
    }
    return std::uint64_t(size.QuadPart);
}

platform::FileHandle WinFileSystem::OpenInput(const WideString& name)
{
    UniqueHandle handle = OpenRegular(name, GENERIC_READ);
    return handle ? FromHandle(handle.Release()) : platform::kInvalidFile;
}

std::int64_t WinFileSystem::Read(platform::FileHandle handle, void* buffer, std::uint32_t count)
{
    const std::int64_t done = ReadSome(ToHandle(handle), buffer, count);
    if (done < 0)
        Fail();
    return done;
}

std::int64_t WinFileSystem::ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count)
{
    // The offset is a signed 64-bit number to Windows: no file reaches past it.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return 0;
    // On a handle opened for synchronous reads, the offset of an OVERLAPPED
    // says where the read starts, and the call returns once it is done.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD done = 0;
    if (ReadFile(ToHandle(handle), buffer, count, &done, &at))
        return done;
    if (GetLastError() == ERROR_HANDLE_EOF)
        return 0;
    Fail();
    return -1;
}

std::int64_t WinFileSystem::Write(platform::FileHandle handle, const void* buffer, std::uint32_t count)
{
    DWORD done = 0;
    if (!WriteFile(ToHandle(handle), buffer, count, &done, nullptr)) {
        Fail();
        return -1;
    }
    return done;
}

std::int64_t WinFileSystem::CopyChunk(platform::FileHandle, platform::FileHandle, std::uint32_t)
{
    // Windows has no call that copies between two open handles; the join
    // reads and writes.
    return kCopyUnsupported;
}

bool WinFileSystem::Close(platform::FileHandle handle)
{
    if (handle == platform::kInvalidFile)
        return true;
    if (UniqueHandle(ToHandle(handle)).Close())
        return true;
    Fail();
    return false;
}

std::optional<std::vector<platform::FolderEntry>> WinFileSystem::ListRegularFiles(const WideString& dir)
{
    const WideString folder = WithSeparator(dir);
    WIN32_FIND_DATAW entry{};
    const UniqueFindHandle search(FindFirstFileW(LongPathName(folder + u"*").c_str(), &entry));
    if (!search) {
        Fail();
        return std::nullopt;
    }
    std::vector<platform::FolderEntry> files;
    do {
        const WideString name = FromWide(entry.cFileName);
        if (name == u"." || name == u"..")
            continue;
        // Links are followed: what the name leads to decides. The shared
        // logic leaves out what is marked hidden or system.
        const WideString path = folder + name;
        const bool hidden = (entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        if (Status(path).kind == platform::FileKind::Regular)
            files.push_back({path, name, hidden, false});
    } while (FindNextFileW(search.Get(), &entry));
    return files;
}

std::string WinFileSystem::LastErrorText()
{
    return ErrorText(m_lastError);
}

std::string ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    WideString message = length ? FromWide(text, length) : WideString();
    LocalFree(text);
    // The system's sentences end with a full stop and a line break; the
    // reports put the reason in parentheses inside their own sentence.
    while (!message.empty() &&
           (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ' || message.back() == u'.'))
        message.pop_back();
    if (message.empty())
        return "error " + std::to_string(error);
    return ToUtf8(message);
}

bool WinFileSystem::WriteWholeFile(const std::string& name, const std::string& bytes)
{
    const UniqueHandle handle(Open(LongPathName(FromUtf8(name)), GENERIC_WRITE, CREATE_ALWAYS));
    if (!handle) {
        Fail();
        return false;
    }
    // A log cut short is a log not written.
    return !platform::WriteAll(*this, FromHandle(handle.Get()), bytes.data(), bytes.size());
}

} // namespace tess::win32
