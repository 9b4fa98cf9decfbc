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
    // when missing.
    SlowFsMount(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond)
#ifdef TESS_SLOWFS_PATH
        : FuseMount(mountPoint, Command(backing, mountPoint, bytesPerSecond))
#else
        : FuseMount("built without libfuse3")
#endif
    {
    }

#ifdef TESS_SLOWFS_PATH
private:
    static std::string Command(const std::string& backing, const std::string& mountPoint, std::uint64_t bytesPerSecond)
    {
        ::mkdir(backing.c_str(), 0755);
        return std::string(TESS_SLOWFS_PATH) + " '" + backing + "' " + std::to_string(bytesPerSecond) + " '" +
               mountPoint + "'";
    }
#endif
};
