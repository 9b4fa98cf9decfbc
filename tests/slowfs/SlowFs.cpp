// A FUSE file system that shows a folder of the local disk as a slow device
// would: every read and write waits its turn at a fixed number of bytes a
// second, shared by all files, as on a USB stick or a network share. Files
// are opened for direct I/O, so no page cache stands between a call and the
// device: a write returns only once the device has taken its bytes. With
// --call-delay-ms, every call (a lookup, a stat, an open, a listing, a read)
// also waits that long first, as on a share far away; the kernel then keeps
// no names or attributes, so that each call of a program reaches it.
//
//   tess_slowfs [--call-delay-ms N] [--gate FILE] BACKING_FOLDER BYTES_PER_SECOND MOUNTPOINT [FUSE options]
//
// With --gate, every read and write also waits while FILE exists: a test
// holds the device's calls for as long as it needs (say, until a window has
// painted) and lets them go by removing the file, without racing the rate.
// It forks into the background once mounted; unmount it to end it.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string g_backing;
double g_bytesPerSecond = 0;
std::string g_gate;

std::chrono::milliseconds g_callDelay{0};

std::mutex g_deviceLock;
Clock::time_point g_deviceFreeAt;

// Waits until the device has moved `bytes`: transfers queue one behind the
// other, each taking bytes / rate, once the gate (if any) is open.
void Transfer(std::size_t bytes)
{
    if (!g_gate.empty())
        while (::access(g_gate.c_str(), F_OK) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Clock::time_point done;
    {
        std::lock_guard lock(g_deviceLock);
        const auto start = std::max(Clock::now(), g_deviceFreeAt);
        const auto span = std::chrono::duration<double>(static_cast<double>(bytes) / g_bytesPerSecond);
        done = start + std::chrono::duration_cast<Clock::duration>(span);
        g_deviceFreeAt = done;
    }
    std::this_thread::sleep_until(done);
}

// Every call pays the per-call delay; calls wait side by side, as requests
// in flight to a far server do.
std::string Backing(const char* path)
{
    if (g_callDelay.count() > 0)
        std::this_thread::sleep_for(g_callDelay);
    return g_backing + path;
}

void* Init(fuse_conn_info*, fuse_config* config)
{
    if (g_callDelay.count() > 0) {
        config->entry_timeout = 0;
        config->attr_timeout = 0;
        config->negative_timeout = 0;
    }
    return nullptr;
}

int Failed()
{
    return -errno;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* info)
{
    const std::string backing = Backing(path);
    const int result = info ? ::fstat(static_cast<int>(info->fh), st) : ::lstat(backing.c_str(), st);
    return result == 0 ? 0 : Failed();
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = ::opendir(Backing(path).c_str());
    if (!dir)
        return Failed();
    while (const dirent* entry = ::readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    ::closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* info)
{
    const int fd = ::open(Backing(path).c_str(), info->flags & ~O_APPEND);
    if (fd < 0)
        return Failed();
    info->fh = static_cast<std::uint64_t>(fd);
    info->direct_io = 1;
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* info)
{
    const int fd = ::open(Backing(path).c_str(), info->flags | O_CREAT, mode);
    if (fd < 0)
        return Failed();
    info->fh = static_cast<std::uint64_t>(fd);
    info->direct_io = 1;
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    Backing(path);
    const ssize_t n = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    if (n < 0)
        return Failed();
    Transfer(static_cast<std::size_t>(n));
    return static_cast<int>(n);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    Transfer(size);
    const ssize_t n = ::pwrite(static_cast<int>(info->fh), buffer, size, offset);
    return n < 0 ? Failed() : static_cast<int>(n);
}

int Release(const char* path, fuse_file_info* info)
{
    Backing(path);
    ::close(static_cast<int>(info->fh));
    return 0;
}

int Truncate(const char* path, off_t size, fuse_file_info* info)
{
    const int result = info ? ::ftruncate(static_cast<int>(info->fh), size) : ::truncate(Backing(path).c_str(), size);
    return result == 0 ? 0 : Failed();
}

int Unlink(const char* path)
{
    return ::unlink(Backing(path).c_str()) == 0 ? 0 : Failed();
}

// A new output is written under a hidden name and renamed over the old one;
// the rename, the modes and the flush go to the backing folder at once.
int Rename(const char* from, const char* to, unsigned int flags)
{
    if (flags != 0)
        return -EINVAL;
    return ::rename(Backing(from).c_str(), Backing(to).c_str()) == 0 ? 0 : Failed();
}

int Chmod(const char* path, mode_t mode, fuse_file_info*)
{
    return ::chmod(Backing(path).c_str(), mode) == 0 ? 0 : Failed();
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info*)
{
    return ::lchown(Backing(path).c_str(), uid, gid) == 0 ? 0 : Failed();
}

int Fsync(const char*, int dataOnly, fuse_file_info* info)
{
    const int fd = static_cast<int>(info->fh);
    return (dataOnly ? ::fdatasync(fd) : ::fsync(fd)) == 0 ? 0 : Failed();
}

int StatFs(const char* path, struct statvfs* st)
{
    return ::statvfs(Backing(path).c_str(), st) == 0 ? 0 : Failed();
}

} // namespace

int main(int argc, char* argv[])
{
    const char* program = argv[0];
    for (bool option = true; option && argc > 2;) {
        const std::string name = argv[1];
        if (name == "--call-delay-ms") {
            g_callDelay = std::chrono::milliseconds(std::atoi(argv[2]));
        } else if (name == "--gate") {
            // The daemon runs from /: a relative name is made whole first.
            char* here = ::getcwd(nullptr, 0);
            g_gate = argv[2][0] == '/' || !here ? argv[2] : std::string(here) + "/" + argv[2];
            std::free(here);
        } else {
            option = false;
            continue;
        }
        argv += 2;
        argc -= 2;
        argv[0] = const_cast<char*>(program);
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s [--call-delay-ms N] [--gate FILE] BACKING_FOLDER BYTES_PER_SECOND MOUNTPOINT "
                     "[FUSE options]\n",
                     program);
        return 2;
    }
    // The daemon runs from /: the backing folder must not depend on the
    // working folder.
    char* backing = ::realpath(argv[1], nullptr);
    g_bytesPerSecond = std::strtod(argv[2], nullptr);
    if (!backing || !(g_bytesPerSecond > 0)) {
        std::fprintf(stderr, "%s: no such folder, or a rate that is not positive\n", program);
        return 2;
    }
    g_backing = backing;
    std::free(backing);

    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.truncate = Truncate;
    operations.unlink = Unlink;
    operations.rename = Rename;
    operations.chmod = Chmod;
    operations.chown = Chown;
    operations.fsync = Fsync;
    operations.statfs = StatFs;
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 3, argv + argc);
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
