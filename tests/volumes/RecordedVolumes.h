// Answers of statfs(2) and statvfs(3) for the volumes the checks treat apart,
// as the kernel gives them, for tests on a machine whose kernel lacks such a
// file system (no vfat module, say). Fed to posix::PosixChecks as its
// VolumeCalls.
#pragma once

#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cstring>
#include <string>

#include "platform/posix/PosixChecks.h"

namespace tess::volumes {

// A 64 MiB FAT32 image as mkfs.vfat -F 32 makes it, mounted with vfat: one
// 512-byte sector to a cluster, 129,022 clusters, one taken by the root
// folder. The kernel's vfat reports MSDOS_SUPER_MAGIC for FAT12, 16 and 32
// alike, its cluster as the block, and long names of 255 characters of up to
// six bytes each.
inline struct statfs VfatStatFs()
{
    struct statfs answer;
    std::memset(&answer, 0, sizeof answer);
    answer.f_type = 0x4d44;
    answer.f_bsize = 512;
    answer.f_blocks = 129'022;
    answer.f_bfree = 129'021;
    answer.f_bavail = 129'021;
    answer.f_namelen = 1530;
    answer.f_frsize = 512;
    return answer;
}

// statvfs(3) as glibc answers it: from the same statfs(2) call.
inline struct statvfs StatVfsOf(const struct statfs& system)
{
    struct statvfs answer;
    std::memset(&answer, 0, sizeof answer);
    answer.f_bsize = static_cast<unsigned long>(system.f_bsize);
    answer.f_frsize = static_cast<unsigned long>(system.f_frsize ? system.f_frsize : system.f_bsize);
    answer.f_blocks = system.f_blocks;
    answer.f_bfree = system.f_bfree;
    answer.f_bavail = system.f_bavail;
    answer.f_files = system.f_files;
    answer.f_ffree = system.f_ffree;
    answer.f_favail = system.f_ffree;
    answer.f_namemax = static_cast<unsigned long>(system.f_namelen);
    return answer;
}

inline struct statvfs VfatStatVfs()
{
    return StatVfsOf(VfatStatFs());
}

// The volume calls of a system on which `folder` is that FAT32 image; every
// other folder answers as the machine's own.
// The same folder, with or without its trailing separator.
inline bool SameFolder(std::string a, std::string b)
{
    for (std::string* path : {&a, &b}) {
        while (path->size() > 1 && path->back() == '/')
            path->pop_back();
    }
    return a == b;
}

inline posix::VolumeCalls VfatAt(std::string folder)
{
    posix::VolumeCalls calls;
    calls.statVfs = [folder](const char* path, struct statvfs* space) {
        if (!SameFolder(folder, path))
            return ::statvfs(path, space);
        *space = VfatStatVfs();
        return 0;
    };
    calls.statFs = [folder](const char* path, struct statfs* system) {
        if (!SameFolder(folder, path))
            return ::statfs(path, system);
        *system = VfatStatFs();
        return 0;
    };
    return calls;
}

} // namespace tess::volumes
