// Mounts the slow file system of SlowFs.cpp over a folder of the local disk
// for the life of the object.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "fuse/FuseMount.h"

class SlowFsMount : public FuseMount {
public:
    // Files put in `backing` appear under `mountPoint`; both folders are made
    // when missing. Each call waits `callDelayMs` before it is served. With
    // a gate file, the device's reads and writes also wait while that file
    // exists (SlowFsGate).
    SlowFsMount(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond,
                int callDelayMs = 0, const std::string& gate = {})
#ifdef TESS_SLOWFS_PATH
        : FuseMount(mountPoint, Command(backing, mountPoint, bytesPerSecond, callDelayMs, gate))
#else
        : FuseMount("built without libfuse3")
#endif
    {
    }

#ifdef TESS_SLOWFS_PATH
private:
    static std::string Command(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond,
                               int callDelayMs, const std::string& gate)
    {
        ::mkdir(backing.c_str(), 0755);
        const std::string delay = callDelayMs > 0 ? " --call-delay-ms " + std::to_string(callDelayMs) : "";
        const std::string gateOption = gate.empty() ? "" : " --gate '" + gate + "'";
        return std::string(TESS_SLOWFS_PATH) + delay + gateOption + " '" + backing + "' " +
               std::to_string(bytesPerSecond) + " '" + mountPoint + "'";
    }
#endif
};

// Holds a slow device's reads and writes from its making until Open() or its
// end, whichever comes first. Made after whatever waits on the device (a
// window whose join writes to it), it lets the calls go before that ends.
class SlowFsGate {
public:
    explicit SlowFsGate(std::string path) : m_path(std::move(path))
    {
        if (std::FILE* file = std::fopen(m_path.c_str(), "w"))
            std::fclose(file);
    }
    ~SlowFsGate() { Open(); }
    SlowFsGate(const SlowFsGate&) = delete;
    SlowFsGate& operator=(const SlowFsGate&) = delete;

    void Open() { ::unlink(m_path.c_str()); }

private:
    std::string m_path;
};
