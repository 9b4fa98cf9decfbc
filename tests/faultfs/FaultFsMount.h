// Mounts the failing FUSE file system of FaultFs.cpp for the life of a test.
#pragma once

#include <string>

#include "fuse/FuseMount.h"

class FaultFsMount : public FuseMount {
public:
    explicit FaultFsMount(const std::string& mountPoint)
#ifdef TESS_FAULTFS_PATH
        : FuseMount(mountPoint, std::string(TESS_FAULTFS_PATH) + " '" + mountPoint + "'")
#else
        : FuseMount("built without libfuse3")
#endif
    {
    }
};
