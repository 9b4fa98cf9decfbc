// The join's output on a POSIX system: written into a new file beside the
// one it replaces, flushed, and renamed over it only once whole.
#include "platform/posix/PosixOutput.h"

#include <attr/libattr.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf.h"
#include "platform/kit/OutputTransaction.h"
#include "platform/kit/TemporaryName.h"
#include "platform/posix/OutputTarget.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/PosixInput.h"
#include "platform/posix/UniqueFd.h"
#include "platform/posix/Writeback.h"

namespace tess::posix {

OutputCalls OutputCalls::System()
{
    return {
        [](int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); },
        ::linkat,
        ::renameat,
        ::fsync,
        ::fdatasync,
    };
}

namespace {

// A file system without O_TMPFILE says so in one of these ways; any other
// error (no right to write the folder, no space) is the folder's answer.
bool NamelessFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A file system that offers no flush at all has nothing more to give; an
// error of the device is the answer that counts.
bool FlushUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS;
}

// The permission bits of a file that the user makes, by the process's umask.
mode_t NewFileMode()
{
    static const mode_t mode = [] {
        mode_t mask = 022;
        if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[128];
            while (std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "Umask: %o", &mask) == 1)
                    break;
            std::fclose(status);
        }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// An open file description's lock over the whole file: held by every join
// on its own temporary file, and taken by the clean-up only from files that
// no running program holds. Where the file system takes no locks, nothing
// is held and nothing is cleaned up.
bool Lock(int fd, int command)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, command, &whole) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of joins in `folder` that no running program
// holds: those a killed join left behind.
void RemoveLeftovers(int folder)
{
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listed < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listed), ::closedir);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!platform::IsTemporaryLeaf(entry->d_name))
            continue;
        const UniqueFd file(::openat(folder, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {
        }, named{};
        if (!file || ::fstat(file.Get(), &held) != 0 || !S_ISREG(held.st_mode) || !Lock(file.Get(), F_OFD_SETLK))
            continue;
        // Under the lock the name is still this file: no join made a new
        // one of that name meanwhile.
        if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
            ::unlinkat(folder, entry->d_name, 0);
    }
}

// The mount that holds what `fd` (with "" and AT_EMPTY_PATH) or `path` names.
bool MountOf(int folder, const char* path, int flags, std::uint64_t& mount)
{
    struct statx info {};
    if (::statx(folder, path, flags, STATX_MNT_ID, &info) != 0 || !(info.stx_mask & STATX_MNT_ID))
        return false;
    mount = info.stx_mnt_id;
    return true;
}

// What the rename at the end would refuse, found out now: a file that is a
// mount point of its own (a bind mount) or lies on another mount than its
// folder, and one in a sticky folder that only its owner may replace.
int RefusedReplacement(int folder, const std::string& path, const struct stat& replaced)
{
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return errno;
    // By the mount, not the device number: on an overlay a file of a lower
    // layer has that layer's device number, and is renamed over all the same.
    std::uint64_t folderMount = 0, fileMount = 0;
    if (MountOf(folder, "", AT_EMPTY_PATH, folderMount) && MountOf(AT_FDCWD, path.c_str(), 0, fileMount) &&
        folderMount != fileMount)
        return EXDEV;
    const uid_t self = ::geteuid();
    if ((st.st_mode & S_ISVTX) && self != 0 && replaced.st_uid != self && st.st_uid != self)
        return EPERM;
    return 0;
}

class PosixOutputSteps final : public platform::OutputSteps {
public:
    PosixOutputSteps(PosixFileSystem& files, const OutputCalls& calls) : m_files(files), m_calls(calls) {}

    // Makes the new file; false, with errno set, when it cannot be.
    bool Open(const std::string& target, std::optional<struct stat> replaced);

    platform::FileHandle Handle() const override { return static_cast<platform::FileHandle>(m_file.Get()); }
    std::int64_t Write(const void* buffer, std::uint32_t count) override
    {
        const std::int64_t n = m_files.Write(Handle(), buffer, count);
        return Written(n);
    }
    std::int64_t CopyFrom(platform::FileHandle input, std::uint32_t count) override
    {
        const std::int64_t n = m_files.CopyChunk(input, Handle(), count);
        return Written(n);
    }
    bool Flush() override;
    bool CopyMetadata() override;
    bool Close() override;
    bool Replace() override;
    bool SyncFolder() override;
    void Remove() override;
    void Release() override { m_held.Reset(); }
    std::string LastErrorText() const override { return m_error; }

private:
    bool Failed() { return m_error = std::strerror(errno), false; }
    std::int64_t Written(std::int64_t n)
    {
        // Written back as each chunk lands, without waiting for it, on a
        // thread of its own: the flush at the end has little left to wait
        // for, and the device stays busy while the next chunk is read.
        // Errors show at the flush.
        if (n > 0)
            m_writeback.More(m_file.Get());
        else if (n < 0)
            m_error = m_files.LastErrorText();
        return n;
    }
    // Gives the nameless file its temporary name, so that a rename can put
    // it in place. Through /proc first, which needs no privilege; else by
    // the descriptor itself, which needs CAP_DAC_READ_SEARCH.
    bool NameNamelessFile();

    PosixFileSystem& m_files;
    const OutputCalls& m_calls;
    UniqueFd m_folder;    // the folder that takes it, open to flush the rename
    std::string m_target; // its path, links followed
    std::string m_leaf;   // the name it replaces or takes there
    // Its temporary name there; empty while it has none (O_TMPFILE).
    std::string m_temporary;
    std::optional<struct stat> m_replaced;
    // Made with no permission for anyone else; given its own at the end.
    bool m_bornPrivate = false;
    UniqueFd m_file;
    // The same open file, holding its lock until the file is in place.
    UniqueFd m_held;
    std::string m_error;
    Writeback m_writeback;
};

bool PosixOutputSteps::Open(const std::string& target, std::optional<struct stat> replaced)
{
    m_target = target;
    m_leaf = LeafOf(target);
    m_replaced = replaced;
    m_folder = UniqueFd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder)
        return false;
    if (m_replaced) {
        if (const int refused = RefusedReplacement(m_folder.Get(), target, *m_replaced))
            return errno = refused, false;
    }
    RemoveLeftovers(m_folder.Get());
    m_file = UniqueFd(m_calls.openat(m_folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (!m_file && NamelessFilesUnsupported(errno)) {
        // Named from the start, and so seen by others: with the replaced
        // file's permissions, or none for anyone else.
        m_temporary = platform::TemporaryLeaf(m_leaf);
        const mode_t mode = m_replaced ? (m_replaced->st_mode & 0777) : 0600;
        m_bornPrivate = !m_replaced;
        m_file =
            UniqueFd(m_calls.openat(m_folder.Get(), m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!m_file)
            return m_temporary.clear(), false;
    }
    if (!m_file)
        return false;
    m_held = UniqueFd(::fcntl(m_file.Get(), F_DUPFD_CLOEXEC, 0));
    if (m_held && Lock(m_held.Get(), F_OFD_SETLKW) && !m_temporary.empty()) {
        // A clean-up that took the name's lock before this join did may
        // have removed it: then it is no longer this file.
        struct stat held {
        }, named{};
        if (::fstat(m_file.Get(), &held) != 0 ||
            ::fstatat(m_folder.Get(), m_temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(held, named)) {
            m_temporary.clear();
            return errno = ENOENT, false;
        }
    }
    return true;
}

bool PosixOutputSteps::Flush()
{
    m_writeback.Forget(m_file.Get());
    // The pages stay cached: the user's first use of the file reads them
    // there, and a check that needs the device's bytes drops them itself.
    if (m_calls.fdatasync(m_file.Get()) != 0 && !FlushUnsupported(errno))
        return Failed();
    return true;
}

bool PosixOutputSteps::CopyMetadata()
{
    const int fd = m_file.Get();
    if (!m_replaced) {
        if (m_bornPrivate && ::fchmod(fd, NewFileMode()) != 0)
            return Failed();
        return true;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return Failed();
    // The owner first: changing it may clear the set-id bits. Only root may
    // give a file away, so a user's own file keeps its owner anyway, and a
    // group is given where the user is in it.
    if (now.st_uid != m_replaced->st_uid || now.st_gid != m_replaced->st_gid) {
        if (::fchown(fd, m_replaced->st_uid, m_replaced->st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), m_replaced->st_gid);
        ::fstat(fd, &now);
    }
    // Only where they differ: some file systems (FAT) refuse any change.
    const mode_t bits = m_replaced->st_mode & 07777;
    if ((now.st_mode & 07777) != bits && ::fchmod(fd, bits) != 0)
        return Failed();
    // The extended attributes, the access control list among them, as the
    // system's own list (/etc/xattr.conf) says a copy keeps them. What the
    // user may not set (trusted.*, another's security label) stays behind,
    // as a copy leaves it; the file is whole without it.
    const UniqueFd source(::open(m_target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (source) {
        const auto kept = [](const char* name, struct error_context* context) {
            return attr_copy_action(name, context) == ATTR_ACTION_SKIP ? 0 : 1;
        };
        (void)attr_copy_fd(m_target.c_str(), source.Get(), nullptr, fd, kept, nullptr);
    }
    return true;
}

bool PosixOutputSteps::NameNamelessFile()
{
    m_temporary = platform::TemporaryLeaf(m_leaf);
    const std::string self = "/proc/self/fd/" + std::to_string(m_file.Get());
    if (m_calls.linkat(AT_FDCWD, self.c_str(), m_folder.Get(), m_temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == ENOENT && m_calls.linkat(m_file.Get(), "", m_folder.Get(), m_temporary.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    m_temporary.clear();
    return false;
}

bool PosixOutputSteps::Close()
{
    m_writeback.Forget(m_file.Get());
    if (m_temporary.empty() && !NameNamelessFile())
        return Failed();
    if (!m_file.Close())
        return Failed();
    return true;
}

bool PosixOutputSteps::Replace()
{
    if (m_calls.renameat(m_folder.Get(), m_temporary.c_str(), m_folder.Get(), m_leaf.c_str()) != 0)
        return Failed();
    m_temporary.clear();
    return true;
}

bool PosixOutputSteps::SyncFolder()
{
    // The rename itself reaches the device only with its folder.
    if (m_calls.fsync(m_folder.Get()) != 0 && !FlushUnsupported(errno))
        return Failed();
    return true;
}

void PosixOutputSteps::Remove()
{
    m_writeback.Forget(m_file.Get());
    m_file.Reset();
    if (!m_temporary.empty())
        ::unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
    m_temporary.clear();
}

} // namespace

platform::NewOutput PosixFileSystem::CreateOutput(const WideString& name)
{
    const std::string path = ResolveOutputPath(EncodeName(name));
    std::optional<struct stat> replaced;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return Fail(), platform::NewOutput{nullptr, platform::OutputRefusal::CannotOpen};
        }
        // The file is replaced only at the end, but a file that may not be
        // written must not be replaced at all. Opening it writes nothing.
        if (!UniqueFd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)))
            return Fail(), platform::NewOutput{nullptr, platform::OutputRefusal::CannotOpen};
        replaced = st;
    } else if (errno != ENOENT || path.empty() || LeafOf(path).empty()) {
        // A loop of links (ELOOP), a folder that may not be searched: no
        // file may take that name. A link that leads nowhere names the
        // file it will create.
        if (errno == ENOENT)
            errno = path.empty() ? ENOENT : EISDIR;
        return Fail(), platform::NewOutput{nullptr, platform::OutputRefusal::CannotOpen};
    }
    auto steps = std::make_unique<PosixOutputSteps>(*this, m_outputCalls);
    if (!steps->Open(path, replaced))
        return Fail(), platform::NewOutput{nullptr, platform::OutputRefusal::CannotOpen};
    return {platform::MakePendingOutput(std::move(steps)), platform::OutputRefusal::None};
}

} // namespace tess::posix
