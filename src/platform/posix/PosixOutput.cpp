// The join's output on a POSIX system: written into a new file beside the
// one it replaces, flushed, and renamed over it only once whole.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf.h"
#include "platform/kit/TemporaryName.h"
#include "platform/posix/OutputTarget.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/PosixInput.h"
#include "platform/posix/UniqueFd.h"

namespace tess::posix {

namespace {

// Tries new hidden names until one is free; another join into the same
// folder may hold the first.
constexpr int kNameTries = 100;

// A file system without O_TMPFILE says so in one of these ways; any other
// error (no right to write the folder, no space) is the folder's answer.
bool NamelessFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the nameless file a hidden name in its folder, so that a rename can
// put it in place. Through /proc first, which needs no privilege; else by
// the descriptor itself, which needs CAP_DAC_READ_SEARCH.
bool NameNamelessFile(int fd, int folder, std::string& hiddenLeaf, const std::string& leaf)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < kNameTries; ++tries) {
        hiddenLeaf = platform::TemporaryLeaf(leaf);
        if (::linkat(AT_FDCWD, self.c_str(), folder, hiddenLeaf.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == ENOENT && ::linkat(fd, "", folder, hiddenLeaf.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    hiddenLeaf.clear();
    return false;
}

} // namespace

platform::FileHandle PosixFileSystem::OpenOutput(const WideString& name)
{
    const std::string path = ResolveOutputPath(EncodeName(name));
    PendingOutput output;
    output.leaf = LeafOf(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return static_cast<platform::FileHandle>(Fail());
        }
        // The file is replaced only at the end, but a file that may not be
        // written must not be replaced at all. Opening it writes nothing.
        if (!UniqueFd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)))
            return static_cast<platform::FileHandle>(Fail());
        output.replaced = st;
    } else if (path.empty() || output.leaf.empty()) {
        errno = path.empty() ? ENOENT : EISDIR;
        return static_cast<platform::FileHandle>(Fail());
    }
    output.folder = UniqueFd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!output.folder)
        return static_cast<platform::FileHandle>(Fail());
    int fd = ::openat(output.folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 && NamelessFilesUnsupported(errno)) {
        for (int tries = 0; tries < kNameTries && fd < 0; ++tries) {
            output.hiddenLeaf = platform::TemporaryLeaf(output.leaf);
            fd = ::openat(output.folder.Get(), output.hiddenLeaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return static_cast<platform::FileHandle>(Fail());
    const std::lock_guard<std::mutex> lock(m_outputsGuard);
    m_outputs[fd] = std::move(output);
    return static_cast<platform::FileHandle>(fd);
}

void PosixFileSystem::StartWriteback(int fd)
{
    {
        const std::lock_guard<std::mutex> lock(m_outputsGuard);
        if (!m_outputs.contains(fd))
            return;
    }
    // The output is flushed whole at its end: writing each chunk back as it
    // lands, without waiting for it, leaves that flush little to wait for
    // and keeps the device busy while the next chunk is read. Any error
    // still shows at the flush.
    m_writeback.More(fd);
}

bool PosixFileSystem::FlushOutput(platform::FileHandle output)
{
    const int fd = static_cast<int>(output);
    m_writeback.Forget(fd);
    // A file system that offers no flush at all (EINVAL, ENOSYS) has nothing
    // more to give; an error of the device is the answer that counts. The
    // pages stay cached: the user's first use of the file reads them there,
    // and a check that needs the device's bytes drops them itself.
    if (::fdatasync(fd) != 0 && errno != EINVAL && errno != ENOSYS)
        return Fail(), false;
    return true;
}

bool PosixFileSystem::CommitOutput(platform::FileHandle handle)
{
    const int fd = static_cast<int>(handle);
    m_writeback.Forget(fd);
    UniqueFd file(fd);
    PendingOutput output = TakeOutput(fd);
    if (!output.folder) {
        errno = EBADF;
        return Fail(), false;
    }
    bool done = true;
    struct stat now {};
    if (output.replaced && ::fstat(fd, &now) == 0) {
        // The owner first: changing it may clear the set-id bits. Only root
        // may give a file away, so a user's own file keeps its owner anyway.
        if (now.st_uid != output.replaced->st_uid || now.st_gid != output.replaced->st_gid) {
            if (::fchown(fd, output.replaced->st_uid, output.replaced->st_gid) != 0)
                (void)!::fchown(fd, static_cast<uid_t>(-1), output.replaced->st_gid);
            ::fstat(fd, &now);
        }
        // Only where they differ: some file systems (FAT) refuse any change.
        const mode_t bits = output.replaced->st_mode & 07777;
        if ((now.st_mode & 07777) != bits)
            done = ::fchmod(fd, bits) == 0;
    }
    if (done && output.hiddenLeaf.empty())
        done = NameNamelessFile(fd, output.folder.Get(), output.hiddenLeaf, output.leaf);
    if (!done)
        Fail();
    if (!file.Close() && done) {
        Fail();
        done = false;
    }
    const int folder = output.folder.Get();
    if (done && ::renameat(folder, output.hiddenLeaf.c_str(), folder, output.leaf.c_str()) != 0) {
        Fail();
        done = false;
    }
    if (!done && !output.hiddenLeaf.empty())
        ::unlinkat(folder, output.hiddenLeaf.c_str(), 0);
    // The rename itself reaches the device only with its folder.
    if (done && ::fsync(folder) != 0 && errno != EINVAL && errno != ENOSYS) {
        Fail();
        done = false;
    }
    return done;
}

void PosixFileSystem::DiscardOutput(platform::FileHandle handle)
{
    const int fd = static_cast<int>(handle);
    if (fd < 0)
        return;
    m_writeback.Forget(fd);
    UniqueFd file(fd);
    PendingOutput output = TakeOutput(fd);
    file.Reset();
    if (output.folder && !output.hiddenLeaf.empty())
        ::unlinkat(output.folder.Get(), output.hiddenLeaf.c_str(), 0);
}

PosixFileSystem::PendingOutput PosixFileSystem::TakeOutput(int fd)
{
    const std::lock_guard<std::mutex> lock(m_outputsGuard);
    const auto it = m_outputs.find(fd);
    if (it == m_outputs.end())
        return {};
    PendingOutput output = std::move(it->second);
    m_outputs.erase(it);
    return output;
}

} // namespace tess::posix
