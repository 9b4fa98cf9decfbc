// Mounts the slow file system of SlowFs.cpp over a folder of the local disk
// for the life of the object. Where it cannot be had (no FUSE here, or the
// build found no libfuse3), the mount says why, and its user skips.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class SlowFsMount {
public:
    // Files put in `backing` appear under `mountPoint`; both folders are made
    // when missing.
    SlowFsMount(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond)
        : m_mountPoint(mountPoint)
    {
#ifdef TESS_SLOWFS_PATH
        ::mkdir(backing.c_str(), 0755);
        ::mkdir(mountPoint.c_str(), 0755);
        // The file system forks into the background once it is mounted.
        const std::string command = std::string(TESS_SLOWFS_PATH) + " '" + backing + "' " +
                                    std::to_string(bytesPerSecond) + " '" + mountPoint + "' 2>/dev/null";
        m_mounted = std::system(command.c_str()) == 0;
        if (!m_mounted)
            m_why = "cannot mount a FUSE file system here";
#else
        (void)backing;
        (void)bytesPerSecond;
        m_why = "built without libfuse3";
#endif
    }
    ~SlowFsMount()
    {
        if (m_mounted && ::umount2(m_mountPoint.c_str(), MNT_DETACH) != 0) {
            // Not root: the FUSE helper unmounts what this user mounted.
            const std::string command = "fusermount3 -u -z '" + m_mountPoint + "' 2>/dev/null";
            [[maybe_unused]] const int ignored = std::system(command.c_str());
        }
    }
    SlowFsMount(const SlowFsMount&) = delete;
    SlowFsMount& operator=(const SlowFsMount&) = delete;

    bool Mounted() const
    {
        return m_mounted;
    }
    const std::string& Why() const
    {
        return m_why;
    }
    std::string Path(const std::string& name) const
    {
        return m_mountPoint + "/" + name;
    }

private:
    std::string m_mountPoint;
    bool m_mounted = false;
    std::string m_why;
};
