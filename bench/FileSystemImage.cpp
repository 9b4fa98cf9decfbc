#include "FileSystemImage.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace tess::bench {

namespace {

// Runs a shell command; its standard output, trimmed, or nullopt-like "" and
// false on failure.
bool Capture(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return false;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return ::pclose(pipe) == 0;
}

} // namespace

bool FileSystemImage::Run(const std::string& command)
{
    std::string output;
    if (Capture(command, output))
        return true;
    m_failure = command + ": " + output;
    return false;
}

FileSystemImage::FileSystemImage(const std::string& dir, const std::string& kind, const std::string& mkfs,
                                 std::uint64_t bytes)
    : m_image(dir + "/" + kind + ".img"), m_mountPoint(dir + "/" + kind)
{
    if (::geteuid() != 0) {
        m_failure = "not root";
        return;
    }
    if (!Run("truncate -s " + std::to_string(bytes) + " '" + m_image + "'"))
        return;
    // Direct I/O on the image: the host does not cache every block a second time.
    std::string device;
    if (!Capture("losetup --direct-io=on -f --show '" + m_image + "'", device)) {
        m_failure = "losetup: " + device;
        return;
    }
    m_device = device;
    if (!Run(mkfs + " '" + m_device + "'") || !Run("mkdir -p '" + m_mountPoint + "'") ||
        !Run("mount '" + m_device + "' '" + m_mountPoint + "'"))
        return;
    m_mounted = true;
}

FileSystemImage::~FileSystemImage()
{
    if (m_mounted)
        Run("umount '" + m_mountPoint + "'");
    if (!m_device.empty())
        Run("losetup -d '" + m_device + "'");
    ::rmdir(m_mountPoint.c_str());
    ::unlink(m_image.c_str());
}

Extents ExtentsOf(const std::string& path)
{
    Extents result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    constexpr unsigned kBatch = 256;
    std::vector<char> room(sizeof(fiemap) + kBatch * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(room.data());
    std::uint64_t start = 0;
    for (bool last = false; !last;) {
        std::fill(room.begin(), room.end(), 0);
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = kBatch;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0)
            break;
        if (map->fm_mapped_extents == 0) {
            result.known = true;
            break;
        }
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            result.fileBytes += extent.fe_length;
            ++result.count;
            if (extent.fe_flags & FIEMAP_EXTENT_SHARED)
                result.sharedBytes += extent.fe_length;
            start = extent.fe_logical + extent.fe_length;
            last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST);
        }
        result.known = true;
    }
    ::close(fd);
    return result;
}

std::uint64_t FreeBytesAfterSync(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize;
}

} // namespace tess::bench
