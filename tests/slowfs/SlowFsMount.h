// Mounts the slow file system of SlowFs.cpp over a folder of the local disk
// for the life of the object.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "fuse/FuseMount.h"

class SlowFsMount : public FuseMount {
public:
    // Files put in `backing` appear under `mountPoint`; both folders are made
    // when missing. Each call waits `callDelayMs` before it is served.
    SlowFsMount(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond,
                int callDelayMs = 0)
#ifdef TESS_SLOWFS_PATH
        : FuseMount(mountPoint, Command(backing, mountPoint, bytesPerSecond, callDelayMs))
#else
        : FuseMount("built without libfuse3")
#endif
    {
    }

#ifdef TESS_SLOWFS_PATH
private:
    static std::string Command(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond,
                               int callDelayMs)
    {
        ::mkdir(backing.c_str(), 0755);
        const std::string delay = callDelayMs > 0 ? " --call-delay-ms " + std::to_string(callDelayMs) : "";
        return std::string(TESS_SLOWFS_PATH) + delay + " '" + backing + "' " + std::to_string(bytesPerSecond) + " '" +
               mountPoint + "'";
    }
#endif
};
