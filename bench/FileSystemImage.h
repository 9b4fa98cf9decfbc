// A file system of a chosen kind in an image file, loop-mounted for the time
// of a measurement (root only), and what it can tell about a file's blocks.
#pragma once

#include <cstdint>
#include <string>

namespace tess::bench {

class FileSystemImage {
public:
    // Makes a sparse image of `bytes` in `dir`, formats it with `mkfs`
    // (e.g. "mkfs.xfs -q -m reflink=1") and mounts it. failure() says why not.
    FileSystemImage(const std::string& dir, const std::string& kind, const std::string& mkfs, std::uint64_t bytes);
    ~FileSystemImage();
    FileSystemImage(const FileSystemImage&) = delete;
    FileSystemImage& operator=(const FileSystemImage&) = delete;

    const std::string& failure() const { return m_failure; }
    const std::string& mountPoint() const { return m_mountPoint; }

private:
    bool Run(const std::string& command);

    std::string m_image, m_mountPoint, m_device, m_failure;
    bool m_mounted = false;
};

struct Extents {
    std::uint64_t fileBytes = 0;
    std::uint64_t sharedBytes = 0; // in extents shared with another file
    std::uint64_t count = 0;       // extents
    bool known = false;            // the file system answered
};

// The file's extents, from FIEMAP after its data has reached the disk.
Extents ExtentsOf(const std::string& path);

// Free bytes of the file system that holds `path`, after writing back what
// is pending, so that the space a file takes is counted.
std::uint64_t FreeBytesAfterSync(const std::string& path);

} // namespace tess::bench
