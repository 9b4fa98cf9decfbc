// A small FUSE file system whose files fail as disks, networks and quotas make
// real files fail, so that tests meet those failures through the real kernel:
//
//   read-error.bin     200,000 bytes; reads from byte 100,000 on fail (EIO)
//   takes-nothing*     created on demand; every write takes 0 bytes
//   fails-on-close*    created on demand; writes succeed, closing fails (EDQUOT)
//   fails-on-flush*    created on demand; writes succeed, flushing them to the
//                      device fails (EIO), as a device that fails at writeback
//   anything else      created on demand; an ordinary file kept in memory
//
// A hidden name (".fails-on-close.bin.1234.tmp", as a new output is written
// under) fails as the name after its dot. Renames, modes and owners are taken
// and forgotten.
//
//   tess_faultfs MOUNTPOINT      (runs in the foreground until unmounted)
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr off_t kReadErrorSize = 200'000;
constexpr off_t kReadErrorFrom = 100'000;
const std::string kReadError = "/read-error.bin";

std::mutex g_lock;
std::map<std::string, std::string> g_files; // created files, by path

bool Starts(const char* path, const char* prefix)
{
    const char* leaf = path[1] == '.' ? path + 2 : path + 1;
    return std::strncmp(leaf, prefix, std::strlen(prefix)) == 0;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*)
{
    std::lock_guard lock(g_lock);
    std::memset(st, 0, sizeof *st);
    if (!std::strcmp(path, "/")) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    if (path == kReadError) {
        st->st_size = kReadErrorSize;
        return 0;
    }
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    st->st_size = static_cast<off_t>(file->second.size());
    return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    std::lock_guard lock(g_lock);
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, kReadError.c_str() + 1, nullptr, 0, fuse_fill_dir_flags{});
    for (const auto& [path, bytes] : g_files)
        fill(buffer, path.c_str() + 1, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

// Every read and write reaches this process, never the page cache.
int Open(const char* path, fuse_file_info* info)
{
    std::lock_guard lock(g_lock);
    if (path != kReadError && !g_files.count(path))
        return -ENOENT;
    if (path == kReadError && (info->flags & O_ACCMODE) != O_RDONLY)
        return -EACCES;
    if (path != kReadError && (info->flags & O_TRUNC))
        g_files[path].clear();
    info->direct_io = 1;
    return 0;
}

int Create(const char* path, mode_t, fuse_file_info* info)
{
    std::lock_guard lock(g_lock);
    if (path == kReadError)
        return -EACCES;
    g_files[path].clear();
    info->direct_io = 1;
    return 0;
}

int Truncate(const char* path, off_t size, fuse_file_info*)
{
    std::lock_guard lock(g_lock);
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return path == kReadError ? -EACCES : -ENOENT;
    file->second.resize(static_cast<std::size_t>(size));
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    std::lock_guard lock(g_lock);
    if (path == kReadError) {
        if (offset >= kReadErrorFrom)
            return -EIO;
        const auto n = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(size), kReadErrorFrom - offset));
        for (size_t i = 0; i < n; ++i)
            buffer[i] = static_cast<char>('a' + (offset + static_cast<off_t>(i)) % 23);
        return static_cast<int>(n);
    }
    const std::string& bytes = g_files[path];
    if (offset >= static_cast<off_t>(bytes.size()))
        return 0;
    const size_t n = std::min(size, bytes.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, n);
    return static_cast<int>(n);
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    std::lock_guard lock(g_lock);
    if (Starts(path, "takes-nothing"))
        return 0;
    std::string& bytes = g_files[path];
    if (bytes.size() < static_cast<size_t>(offset) + size)
        bytes.resize(static_cast<size_t>(offset) + size);
    std::memcpy(bytes.data() + offset, buffer, size);
    return static_cast<int>(size);
}

// close() returns what the flush of its handle returns.
int Flush(const char* path, fuse_file_info*)
{
    return Starts(path, "fails-on-close") ? -EDQUOT : 0;
}

int Fsync(const char* path, int, fuse_file_info*)
{
    return Starts(path, "fails-on-flush") ? -EIO : 0;
}

int Unlink(const char* path)
{
    std::lock_guard lock(g_lock);
    return g_files.erase(path) ? 0 : -ENOENT;
}

int Rename(const char* from, const char* to, unsigned int flags)
{
    std::lock_guard lock(g_lock);
    const auto file = g_files.find(from);
    if (flags != 0 || file == g_files.end())
        return file == g_files.end() ? -ENOENT : -EINVAL;
    std::string bytes = std::move(file->second);
    g_files.erase(file);
    g_files[to] = std::move(bytes);
    return 0;
}

int Chmod(const char*, mode_t, fuse_file_info*)
{
    return 0;
}

int Chown(const char*, uid_t, gid_t, fuse_file_info*)
{
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.create = Create;
    operations.truncate = Truncate;
    operations.read = Read;
    operations.write = Write;
    operations.flush = Flush;
    operations.unlink = Unlink;
    operations.fsync = Fsync;
    operations.rename = Rename;
    operations.chmod = Chmod;
    operations.chown = Chown;
    return fuse_main(argc, argv, &operations, nullptr);
}
