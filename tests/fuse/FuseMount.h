// Mounts one of the tests' FUSE file systems for the life of the object.
// Where it cannot be had (no FUSE here, or the build found no libfuse3), the
// mount says why, and its user skips.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

class FuseMount {
public:
    // Runs `command`, which mounts a file system on `mountPoint` (made when
    // missing) and forks into the background once it is mounted.
    FuseMount(std::string mountPoint, const std::string& command) : m_mountPoint(std::move(mountPoint))
    {
        ::mkdir(m_mountPoint.c_str(), 0755);
        m_mounted = std::system((command + " 2>/dev/null").c_str()) == 0;
        if (!m_mounted)
            m_why = "cannot mount a FUSE file system here";
    }
    // No file system to mount, for the reason given.
    explicit FuseMount(std::string why) : m_why(std::move(why)) {}
    ~FuseMount()
    {
        if (!m_mounted || ::umount2(m_mountPoint.c_str(), MNT_DETACH) == 0)
            return;
        // Only root may unmount directly; a user's FUSE mount is undone by
        // fusermount3, lazily like the detach above.
        const std::string command = "fusermount3 -u -z '" + m_mountPoint + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "FuseMount: cannot unmount %s\n", m_mountPoint.c_str());
    }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }
    std::string Path(const std::string& name) const { return m_mountPoint + "/" + name; }

private:
    std::string m_mountPoint;
    bool m_mounted = false;
    std::string m_why;
};
