// Mounts the failing FUSE file system of FaultFs.cpp for the life of a test.
// Where it cannot be had (no FUSE here, or the build found no libfuse3), the
// mount says why, and the test skips.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class FaultFsMount {
public:
    explicit FaultFsMount(const std::string& mountPoint) : m_mountPoint(mountPoint)
    {
#ifdef TESS_FAULTFS_PATH
        ::mkdir(mountPoint.c_str(), 0755);
        // The file system forks into the background once it is mounted.
        const std::string command = std::string(TESS_FAULTFS_PATH) + " '" + mountPoint + "' 2>/dev/null";
        m_mounted = std::system(command.c_str()) == 0;
        if (!m_mounted)
            m_why = "cannot mount a FUSE file system here";
#else
        m_why = "built without libfuse3";
#endif
    }
    ~FaultFsMount()
    {
        if (!m_mounted || ::umount2(m_mountPoint.c_str(), MNT_DETACH) == 0)
            return;
        // Only root may unmount directly; a user's FUSE mount is undone by
        // fusermount3, lazily like the detach above.
        const std::string command = "fusermount3 -u -z '" + m_mountPoint + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "FaultFsMount: cannot unmount %s\n", m_mountPoint.c_str());
    }
    FaultFsMount(const FaultFsMount&) = delete;
    FaultFsMount& operator=(const FaultFsMount&) = delete;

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
