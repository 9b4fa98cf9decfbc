// A hash from the device reads what the device holds, not what the page cache
// holds of the file, and leaves the cache as it was; where a file system
// refuses direct reads it still gives the file's digest.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/Unit3.h"
#include "faultfs/FaultFsMount.h"
#include "platform/posix/PosixChecks.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using platform::HashKind;
using platform::HashSource;

// Bytes that differ from one `seed` to another at every position.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 13 ^ seed);
    return bytes;
}

bool WriteSynced(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && written && synced;
}

// The MD5 of `path` read as the check reads it, one digest per piece when
// `pieces` are given; nullopt when it could not be read.
std::optional<std::vector<std::string>> HashFile(const std::string& path, HashSource source,
                                                 const std::vector<std::uint64_t>& pieces = {})
{
    posix::PosixChecks checks;
    const WideString name = AnsiToWide(path);
    const auto run = pieces.empty() ? checks.StartHash(name, {HashKind::Md5}, source)
                                    : checks.StartPiecesHash(name, HashKind::Md5, pieces, source);
    platform::HashProgress progress = run->Poll();
    while (!progress.finished) {
        std::this_thread::yield();
        progress = run->Poll();
    }
    return progress.digests;
}

std::vector<std::string> Md5Of(const std::string& bytes, const std::vector<std::uint64_t>& pieces = {})
{
    posix::PosixChecks checks;
    std::vector<std::string> digests;
    std::size_t at = 0;
    for (const std::uint64_t length : pieces.empty() ? std::vector<std::uint64_t>{bytes.size()} : pieces) {
        digests.push_back(checks.HashBytes(HashKind::Md5, std::string_view(bytes).substr(at, length)).value());
        at += length;
    }
    return digests;
}

// Each case changes the device under a cache that holds the file. Where the
// cache no longer gives the bytes written once the device has changed (its
// pages let go, now and then under the load of the tests beside it), the
// case cannot tell the device from the cache.
constexpr const char* kCacheDropped = "the cache no longer held the file's bytes once the device changed under it";

// Whether the file system of `path` takes reads past the cache.
bool TakesDirectReads(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    const bool taken = flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
    ::close(fd);
    return taken;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tess-device-read-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A file system image on a loop device, mounted where every thread of the
// test sees it (the hashes read on threads of their own, which a mount
// namespace of the calling thread alone would hide it from): an empty ext4; a squashfs of the files in a folder, stored
// as they are (no compression, no fragments), which takes no direct reads;
// an empty btrfs that compresses what is written to it. Needs root, a loop
// device and the tools that make the image; Why() says what was missing.
class LoopDisk {
public:
    enum class Kind { Ext4, SquashfsOf, CompressedBtrfs };

    LoopDisk(const std::string& folder, Kind kind, const std::string& files = {})
        : m_image(folder + "/disk.img"), m_mountPoint(folder + "/mnt")
    {
        if (::geteuid() != 0) {
            m_why = "a loop device needs root";
            return;
        }
        fs::create_directory(m_mountPoint);
        std::ofstream(m_image).close();
        // btrfs takes no less than about 110 MiB.
        fs::resize_file(m_image, kind == Kind::CompressedBtrfs ? 256 << 20 : 64 << 20);
        const struct {
            const char* tool;
            std::string make;
            const char* options;
        } ways[] = {
            {"mkfs.ext4", "mkfs.ext4 -q -F '" + m_image + "'", "loop"},
            {"mksquashfs (squashfs-tools)",
             "mksquashfs '" + files + "' '" + m_image + "' -noI -noId -noD -noF -noX -no-fragments -noappend",
             "loop,ro"},
            {"mkfs.btrfs (btrfs-progs)", "mkfs.btrfs -q -f '" + m_image + "'", "loop,compress=zlib"},
        };
        const auto& way = ways[static_cast<int>(kind)];
        if (std::system((way.make + " >/dev/null 2>&1").c_str()) != 0) {
            m_why = std::string("no ") + way.tool + " here";
            return;
        }
        const std::string mount =
            "mount -o " + std::string(way.options) + " '" + m_image + "' '" + m_mountPoint + "' >/dev/null 2>&1";
        if (std::system(mount.c_str()) != 0) {
            m_why = "no loop device here, or the kernel cannot mount the image";
            return;
        }
        m_mounted = true;
    }
    ~LoopDisk()
    {
        if (m_mounted)
            ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }
    std::string Path(const std::string& leaf) const { return m_mountPoint + "/" + leaf; }

    // Writes `bytes` over the device's copy of the file `path` (on this
    // disk, as long as `bytes`, which were `was`), behind the file system
    // and its cache: where the file system says the file's extents lie in
    // the image, else where `was` stands whole in it. False when neither
    // can be told.
    bool OverwriteOnDevice(const std::string& path, const std::string& bytes, const std::string& was) const
    {
        const auto extents = Extents(path);
        if (!extents)
            return OverwriteWhole(bytes, was);
        constexpr unsigned kNotPlain =
            FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_ENCODED | FIEMAP_EXTENT_DATA_INLINE | FIEMAP_EXTENT_UNWRITTEN;
        std::uint64_t covered = 0;
        for (const fiemap_extent& extent : *extents) {
            if (extent.fe_flags & kNotPlain || extent.fe_logical >= bytes.size())
                return false;
            const std::uint64_t length = std::min<std::uint64_t>(extent.fe_length, bytes.size() - extent.fe_logical);
            if (!WriteImage(bytes.data() + extent.fe_logical, length, extent.fe_physical))
                return false;
            covered += length;
        }
        return covered == bytes.size();
    }

    // Zeroes the device's copy of the start of the file `path` on this
    // btrfs, behind the file system and its cache, so that its checksums
    // fail when it is read from the device.
    bool DamageOnBtrfs(const std::string& path) const
    {
        // The tool reads the extent tree from the image: committed whole,
        // not only in the log that a file's fsync writes.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool committed = ::syncfs(fd) == 0;
        ::close(fd);
        const auto extents = Extents(path);
        if (!committed)
            return false;
        if (!extents || extents->empty())
            return false;
        // The file system's own address of the extent, and where that lies
        // on the device.
        const std::string map =
            "btrfs-map-logical -l " + std::to_string(extents->front().fe_physical) + " '" + m_image + "' 2>/dev/null";
        FILE* pipe = ::popen(map.c_str(), "r");
        if (!pipe)
            return false;
        char line[256] = {};
        unsigned long long mirror = 0, logical = 0, physical = 0;
        const bool found =
            std::fgets(line, sizeof line, pipe) &&
            std::sscanf(line, "mirror %llu logical %llu physical %llu", &mirror, &logical, &physical) == 3;
        ::pclose(pipe);
        const std::string zeros(128 << 10, '\0');
        return found && WriteImage(zeros.data(), zeros.size(), physical);
    }

private:
    // The file's extents as the file system tells them (its FIEMAP), or
    // nullopt where it does not.
    static std::optional<std::vector<fiemap_extent>> Extents(const std::string& path)
    {
        constexpr unsigned kMaxExtents = 256;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        std::vector<char> space(sizeof(fiemap) + kMaxExtents * sizeof(fiemap_extent));
        auto* map = reinterpret_cast<fiemap*>(space.data());
        map->fm_start = 0;
        map->fm_length = FIEMAP_MAX_OFFSET;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = kMaxExtents;
        const bool mapped = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
        ::close(fd);
        if (!mapped)
            return std::nullopt;
        return std::vector<fiemap_extent>(map->fm_extents, map->fm_extents + map->fm_mapped_extents);
    }

    // Writes `bytes` where `was` stands whole in the image.
    bool OverwriteWhole(const std::string& bytes, const std::string& was) const
    {
        std::ifstream in(m_image, std::ios::binary);
        const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t at = image.find(was);
        return at != std::string::npos && bytes.size() == was.size() && WriteImage(bytes.data(), bytes.size(), at);
    }

    // Writes into the image, synced: what the loop device reads next.
    bool WriteImage(const char* bytes, std::uint64_t count, std::uint64_t at) const
    {
        const int fd = ::open(m_image.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written =
            ::pwrite(fd, bytes, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count) && ::fsync(fd) == 0;
        return ::close(fd) == 0 && written;
    }

    std::string m_image, m_mountPoint, m_why;
    bool m_mounted = false;
};

// The file's bytes are changed on the device behind the cache that still
// holds what was written: a hash from the device sees the change, one from
// anywhere sees the cache, which the hash from the device left as it was.
TEST(DeviceReadTest, ReadsTheDeviceAndLeavesTheCache)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const LoopDisk disk(folder.Path(), LoopDisk::Kind::Ext4);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    // Past several of the device's reads, and ending inside a block.
    const std::size_t size = (17 << 20) + 12'345;
    const std::string cached = Pattern(size, 1);
    const std::string onDevice = Pattern(size, 2);
    const std::string output = disk.Path("output.bin");
    ASSERT_TRUE(WriteSynced(output, cached));
    if (!TakesDirectReads(output))
        GTEST_SKIP() << "this ext4 takes no direct reads";
    ASSERT_TRUE(disk.OverwriteOnDevice(output, onDevice, cached));
    if (HashFile(output, HashSource::Any) != Md5Of(cached))
        GTEST_SKIP() << kCacheDropped;

    const std::vector<std::uint64_t> pieces{8 << 20, 1, (9 << 20) + 12'344};
    const struct {
        const char* what;
        HashSource source;
        std::vector<std::uint64_t> pieces;
        const std::string& bytes;
    } reads[] = {
        {"from the device", HashSource::Device, {}, onDevice},
        {"from the device in pieces", HashSource::Device, pieces, onDevice},
        {"from anywhere after it: the cache is as it was", HashSource::Any, {}, cached},
    };
    for (const auto& read : reads)
        EXPECT_EQ(HashFile(output, read.source, read.pieces), Md5Of(read.bytes, read.pieces)) << read.what;
}

// Where the file system takes no direct reads, the file is read through the
// cache, each stretch's cached pages dropped just before it is read: what
// is read is still what the device holds, past the first stretches too.
TEST(DeviceReadTest, ReadsTheDeviceWhereDirectReadsAreRefused)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::size_t size = (50 << 20) + 5;
    const std::string cached = Pattern(size, 8);
    const std::string onDevice = Pattern(size, 9);
    const std::string files = folder.Path() + "/files";
    fs::create_directory(files);
    ASSERT_TRUE(WriteSynced(files + "/output.bin", cached));
    const LoopDisk disk(folder.Path(), LoopDisk::Kind::SquashfsOf, files);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string output = disk.Path("output.bin");
    if (TakesDirectReads(output))
        GTEST_SKIP() << "this kernel's squashfs takes direct reads";
    ASSERT_EQ(HashFile(output, HashSource::Any), Md5Of(cached));
    ASSERT_TRUE(disk.OverwriteOnDevice(output, onDevice, cached));
    if (HashFile(output, HashSource::Any) != Md5Of(cached))
        GTEST_SKIP() << kCacheDropped;
    EXPECT_EQ(HashFile(output, HashSource::Device), Md5Of(onDevice));
}

// On btrfs a direct read of a compressed extent is answered from the cache:
// the hash from the device reads through the cache there, dropped ahead of
// it, and so meets the device's damaged bytes, whose checksums fail, while
// the cache still holds the bytes written.
TEST(DeviceReadTest, ReadsTheDeviceOnCompressedBtrfs)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const LoopDisk disk(folder.Path(), LoopDisk::Kind::CompressedBtrfs);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    std::string bytes;
    for (int line = 0; bytes.size() < (4 << 20); ++line)
        bytes += "line " + std::to_string(line) + " of a file that compresses well\n";
    const std::string output = disk.Path("output.bin");
    ASSERT_TRUE(WriteSynced(output, bytes));
    ASSERT_TRUE(disk.DamageOnBtrfs(output));
    if (HashFile(output, HashSource::Any) != Md5Of(bytes))
        GTEST_SKIP() << kCacheDropped;
    EXPECT_EQ(HashFile(output, HashSource::Device), std::nullopt) << "the device's damaged bytes were not read";
}

// Sizes at and around the ends of the device's reads (blocks of 4 KiB, reads
// of 8 MiB, five of them held at once), each read whole from the device.
TEST(DeviceReadTest, ReadsEverySizeWhole)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::size_t sizes[] = {0, 1, 4095, 4096, 8 << 20, (8 << 20) + 1, (48 << 20) + 4096, (53 << 20) + 777};
    for (const std::size_t size : sizes) {
        const std::string bytes = Pattern(size, 3);
        const std::string path = folder.Path() + "/" + std::to_string(size) + ".bin";
        ASSERT_TRUE(WriteSynced(path, bytes));
        EXPECT_EQ(HashFile(path, HashSource::Device), Md5Of(bytes)) << size << " bytes";
        EXPECT_EQ(HashFile(path, HashSource::Device, {size / 3, size - size / 3}),
                  Md5Of(bytes, {size / 3, size - size / 3}))
            << size << " bytes in pieces";
    }
}

// A hash from the device dropped while its reads are in flight leaves them
// to end on their own, and the next hash is read whole.
TEST(DeviceReadTest, ADroppedHashHoldsUpNoOther)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string large = folder.Path() + "/large.bin";
    const std::string small = folder.Path() + "/small.bin";
    const std::string bytes = Pattern((9 << 20) + 5, 6);
    ASSERT_TRUE(WriteSynced(large, Pattern(64 << 20, 7)));
    ASSERT_TRUE(WriteSynced(small, bytes));
    {
        posix::PosixChecks checks;
        const auto run = checks.StartHash(AnsiToWide(large), {HashKind::Md5}, HashSource::Device);
        platform::HashProgress progress = run->Poll();
        while (progress.bytesDone == 0 && !progress.finished) {
            std::this_thread::yield();
            progress = run->Poll();
        }
    }
    EXPECT_EQ(HashFile(small, HashSource::Device), Md5Of(bytes));
}

// On procfs, which refuses reads past the cache and whose files tell no
// size, the file is read through the cache to its end.
TEST(DeviceReadTest, ReadsOnProcfs)
{
    const std::string path = "/proc/version";
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        GTEST_SKIP() << "no " << path << " here";
    if (TakesDirectReads(path))
        GTEST_SKIP() << "this kernel's procfs takes direct reads";
    EXPECT_EQ(HashFile(path, HashSource::Device), Md5Of(bytes));
}

// On tmpfs, where memory is the device: refused before Linux 6.6, taken since.
TEST(DeviceReadTest, ReadsOnTmpfs)
{
    const std::string folder = "/dev/shm";
    struct statfs system {};
    if (::statfs(folder.c_str(), &system) != 0 || system.f_type != TMPFS_MAGIC)
        GTEST_SKIP() << folder << " is not a tmpfs here";
    const std::string path = folder + "/tess-device-read-" + std::to_string(::getpid()) + ".bin";
    const std::string bytes = Pattern((5 << 20) + 3, 4);
    ASSERT_TRUE(WriteSynced(path, bytes));
    const bool direct = TakesDirectReads(path);
    EXPECT_EQ(HashFile(path, HashSource::Device), Md5Of(bytes))
        << (direct ? "read directly" : "read through the cache");
    fs::remove(path);
}

// A read that fails part-way fails the hash from the device too, and an
// ordinary file there is read whole, on a FUSE file system.
TEST(DeviceReadTest, ReadsOnFuse)
{
    const TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const FaultFsMount mount(folder.Path() + "/mnt");
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why();
    const std::string bytes = Pattern((5 << 20) + 3, 5);
    ASSERT_TRUE(WriteSynced(mount.Path("plain.bin"), bytes));
    EXPECT_EQ(HashFile(mount.Path("plain.bin"), HashSource::Device), Md5Of(bytes));
    EXPECT_EQ(HashFile(mount.Path("read-error.bin"), HashSource::Device), std::nullopt);
}

} // namespace
} // namespace tess
