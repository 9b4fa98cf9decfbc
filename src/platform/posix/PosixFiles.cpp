#include "platform/posix/PosixFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf.h"
#include "platform/WriteAll.h"

namespace tess::posix {

namespace {

// The name's bytes. A name that has none (a lone surrogate, or a NUL, which
// would end the name early) becomes the empty path, which names no file
// (ENOENT): it must never name another one.
std::string Encode(const WideString& name)
{
    const std::optional<std::string> bytes = platform::EncodeUtf8(name);
    return bytes && bytes->find('\0') == std::string::npos ? *bytes : std::string();
}

int Fd(platform::FileHandle handle)
{
    return static_cast<int>(handle);
}

platform::FileHandle Handle(int fd)
{
    return static_cast<platform::FileHandle>(fd);
}

bool IsRegular(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int PosixFileSystem::Fail()
{
    m_lastError = errno;
    return -1;
}

platform::FileStatus PosixFileSystem::Status(const WideString& name)
{
    platform::FileStatus status;
    struct stat st {};
    if (::stat(Encode(name).c_str(), &st) != 0) {
        Fail();
        return status;
    }
    status.kind = S_ISREG(st.st_mode)   ? platform::FileKind::Regular
                  : S_ISDIR(st.st_mode) ? platform::FileKind::Directory
                                        : platform::FileKind::Other;
    status.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return status;
}

bool PosixFileSystem::CanOpenForReading(const WideString& name)
{
    const std::string path = Encode(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(), false;
    // A FIFO would block until a writer comes, a device might do anything.
    if (!S_ISREG(st.st_mode))
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(), false;
    ::close(fd);
    return true;
}

bool PosixFileSystem::CanOpenForUpdate(const WideString& name)
{
    const std::string path = Encode(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(), false;
    if (!S_ISREG(st.st_mode)) {
        m_lastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(), false;
    ::close(fd);
    return true;
}

std::optional<std::uint64_t> PosixFileSystem::MeasureSize(const WideString& name)
{
    const std::string path = Encode(name);
    struct stat st {};
    // Looking first keeps a FIFO from being opened at all.
    if (::stat(path.c_str(), &st) != 0)
        return Fail(), std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        m_lastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(), std::nullopt;
    // The name may have been replaced between stat and open: trust the handle.
    if (fstat(fd, &st) != 0) {
        Fail();
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        m_lastError = EINVAL;
        ::close(fd);
        return std::nullopt;
    }
    ::close(fd);
    return static_cast<std::uint64_t>(st.st_size);
}

platform::FileHandle PosixFileSystem::OpenInput(const WideString& name)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    const int fd = ::open(Encode(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail();
        return platform::kInvalidFile;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Fail();
        ::close(fd);
        return platform::kInvalidFile;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        Fail();
        ::close(fd);
        return platform::kInvalidFile;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return Handle(fd);
}

std::int64_t PosixFileSystem::Read(platform::FileHandle handle, void* buffer, std::uint32_t count)
{
    for (;;) {
        const ssize_t n = ::read(Fd(handle), buffer, count);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return Fail();
    }
}

std::int64_t PosixFileSystem::Write(platform::FileHandle handle, const void* buffer, std::uint32_t count)
{
    for (;;) {
        const ssize_t n = ::write(Fd(handle), buffer, count);
        if (n > 0)
            StartWriteback(Fd(handle));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return Fail();
    }
}

// copy_file_range() first, where blocks can be shared or copied on a server;
// splice() through our pipe where it refuses; a read and a write where both
// refuse, which also report any real error themselves.
std::int64_t PosixFileSystem::CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count)
{
    CopyResult result = CopyRange(m_calls, Fd(input), Fd(output), count);
    if (result.outcome == CopyOutcome::Unsupported)
        result = m_pipe.Copy(Fd(input), Fd(output), count);
    switch (result.outcome) {
    case CopyOutcome::Copied:
        if (result.bytes > 0)
            StartWriteback(Fd(output));
        return result.bytes;
    case CopyOutcome::Unsupported:
        return kCopyUnsupported;
    case CopyOutcome::Failed:
        break;
    }
    m_lastError = result.error;
    return -1;
}

bool PosixFileSystem::Close(platform::FileHandle handle)
{
    if (Fd(handle) < 0)
        return true;
    // On Linux the descriptor is gone even when close fails; EINTR says
    // nothing about the data.
    if (::close(Fd(handle)) != 0 && errno != EINTR)
        return Fail(), false;
    return true;
}

std::string PosixFileSystem::LastErrorText()
{
    return std::strerror(m_lastError);
}

bool PosixFileSystem::WriteWholeFile(const std::string& name, const std::string& bytes)
{
    // Only a regular file (or a missing name) may become the log: a FIFO would
    // wait for a reader, a device would swallow the text.
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        m_lastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // O_NONBLOCK: should a FIFO take the name after the look, the open fails
    // or returns at once instead of waiting; the check below then refuses it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(), false;
    if (!IsRegular(fd)) {
        m_lastError = EINVAL;
        ::close(fd);
        return false;
    }
    if (::ftruncate(fd, 0) != 0) {
        Fail();
        ::close(fd);
        return false;
    }
    const bool written = !platform::WriteAll(*this, Handle(fd), bytes.data(), bytes.size());
    ::close(fd);
    return written;
}

std::optional<std::vector<platform::FolderEntry>> PosixFileSystem::ListRegularFiles(const WideString& dir)
{
    std::string path = Encode(dir);
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return Fail(), std::nullopt;
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    std::vector<platform::FolderEntry> files;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Links are followed: a link to a regular file counts as one.
        struct stat st {};
        if (::stat((path + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool undecodable = !platform::DecodeUtf8(path + name);
        files.push_back({platform::FromUtf8(path + name), platform::FromUtf8(name), false, undecodable});
    }
    ::closedir(folder);
    return files;
}

} // namespace tess::posix
