#include "platform/posix/PosixFiles.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PathNames.h"
#include "platform/Utf.h"
#include "platform/WriteAll.h"
#include "platform/posix/PosixInput.h"
#include "platform/posix/UniqueFd.h"

namespace tess::posix {

namespace {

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

namespace {

platform::FileStatus StatusFrom(const struct stat& st)
{
    platform::FileStatus status;
    status.kind = S_ISREG(st.st_mode)   ? platform::FileKind::Regular
                  : S_ISDIR(st.st_mode) ? platform::FileKind::Directory
                                        : platform::FileKind::Other;
    status.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    status.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    status.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return status;
}

} // namespace

platform::FileStatus PosixFileSystem::Status(const WideString& name)
{
    struct stat st {};
    if (::stat(EncodeName(name).c_str(), &st) != 0) {
        Fail();
        return {};
    }
    return StatusFrom(st);
}

platform::FileStatus PosixFileSystem::StatusOf(platform::FileHandle handle)
{
    struct stat st {};
    if (::fstat(Fd(handle), &st) != 0) {
        Fail();
        return {};
    }
    return StatusFrom(st);
}

namespace {

// Files a thread measures at least: fewer are not worth its start.
constexpr std::size_t kFilesPerThread = 256;
constexpr unsigned kMaxMeasureThreads = 8;

platform::MeasuredFile Measure(const WideString& name, bool open)
{
    platform::MeasuredFile file;
    const std::string path = EncodeName(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return file;
    file.look = StatusFrom(st);
    if (!open || file.look.kind != platform::FileKind::Regular)
        return file;
    // O_NONBLOCK: a FIFO put in the file's place since the look does not
    // block the open; its handle then tells what it is.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode))
        file.opened = StatusFrom(st);
    return file;
}

} // namespace

std::vector<platform::MeasuredFile> PosixFileSystem::MeasureFiles(const std::vector<WideString>& names, bool open)
{
    std::vector<platform::MeasuredFile> measured(names.size());
    const auto measureRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            measured[i] = Measure(names[i], open);
    };
    const std::size_t wanted = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), kMaxMeasureThreads, names.size() / kFilesPerThread});
    const std::size_t threads = std::max<std::size_t>(wanted, 1);
    const std::size_t share = (names.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    std::size_t from = share;
    // The first share is this thread's; a thread that cannot be started
    // leaves its share to this one.
    for (; from < names.size(); from += share) {
        try {
            helpers.emplace_back(measureRange, from, std::min(names.size(), from + share));
        } catch (const std::system_error&) {
            break;
        }
    }
    measureRange(0, std::min(names.size(), share));
    measureRange(std::min(names.size(), from), names.size());
    for (std::thread& helper : helpers)
        helper.join();
    return measured;
}

bool PosixFileSystem::CanOpenForReading(const WideString& name)
{
    const std::string path = EncodeName(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(), false;
    // A FIFO would block until a writer comes, a device might do anything.
    if (!S_ISREG(st.st_mode))
        return true;
    if (!UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)))
        return Fail(), false;
    return true;
}

bool PosixFileSystem::CanOpenForUpdate(const WideString& name)
{
    const std::string path = EncodeName(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Fail(), false;
    if (!S_ISREG(st.st_mode)) {
        m_lastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (!UniqueFd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)))
        return Fail(), false;
    return true;
}

std::optional<std::uint64_t> PosixFileSystem::MeasureSize(const WideString& name)
{
    const std::string path = EncodeName(name);
    struct stat st {};
    // Looking first keeps a FIFO from being opened at all.
    if (::stat(path.c_str(), &st) != 0)
        return Fail(), std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        m_lastError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return Fail(), std::nullopt;
    // The name may have been replaced between stat and open: trust the handle.
    if (fstat(fd.Get(), &st) != 0)
        return Fail(), std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        m_lastError = EINVAL;
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

platform::FileHandle PosixFileSystem::OpenInput(const WideString& name)
{
    UniqueFd fd = OpenRegularForReading(name);
    if (!fd)
        return Fail(), platform::kInvalidFile;
    return Handle(fd.Release());
}

std::int64_t PosixFileSystem::Read(platform::FileHandle handle, void* buffer, std::uint32_t count)
{
    const std::int64_t n = ReadSome(Fd(handle), buffer, count);
    return n >= 0 ? n : Fail();
}

std::int64_t PosixFileSystem::ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer,
                                     std::uint32_t count)
{
    // No file reaches past the largest offset the system can name.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return 0;
    for (;;) {
        const ssize_t n = ::pread(Fd(handle), buffer, count, static_cast<off_t>(offset));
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
    if (!UniqueFd(Fd(handle)).Close())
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
    const UniqueFd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd)
        return Fail(), false;
    if (!IsRegular(fd.Get())) {
        m_lastError = EINVAL;
        return false;
    }
    if (::ftruncate(fd.Get(), 0) != 0)
        return Fail(), false;
    return !platform::WriteAll(*this, Handle(fd.Get()), bytes.data(), bytes.size());
}

std::optional<std::vector<platform::FolderEntry>> PosixFileSystem::ListRegularFiles(const WideString& dir)
{
    const std::string encoded = EncodeName(dir);
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(encoded.c_str()), ::closedir);
    if (!folder)
        return Fail(), std::nullopt;
    const std::string path = WithSeparator(encoded);
    // The folder's own name came as text, so its bytes are whole UTF-8:
    // each name is decoded alone and put after it.
    const WideString widePath = platform::FromUtf8(path);
    std::vector<platform::FolderEntry> files;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Links are followed: a link to a regular file counts as one. The
        // folder's own record of the kind spares a look at each file; only
        // a link, or a file system that records no kinds, needs one.
        if (entry->d_type != DT_REG) {
            struct stat st {};
            if ((entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) || ::stat((path + name).c_str(), &st) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
        }
        const bool undecodable = !platform::DecodeUtf8(name);
        WideString wideName = platform::FromUtf8(name);
        files.push_back({widePath + wideName, std::move(wideName), false, undecodable});
    }
    return files;
}

} // namespace tess::posix
