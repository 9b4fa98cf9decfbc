// What the checks around a join ask of the system: the output volume's free
// space and file-size limit, how the file system compares names, and a hash
// of a whole file read off the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace tess::platform {

enum class HashKind { Crc32, Md5, Sha1, Sha256, Sha512 };

struct HashProgress {
    std::uint64_t bytesDone = 0;
    bool finished = false;
    // Once finished: the digest in lower-case hex, or nullopt when the file
    // could not be opened or read to its end.
    std::optional<std::string> digest;
};

// A hash of one file in progress. Destroying it stops the reading and waits
// until it has stopped.
class HashRun {
public:
    virtual ~HashRun() = default;
    virtual HashProgress Poll() = 0;
};

// What is known of the volume that would hold a file; nullopt where the
// system cannot tell (and then nothing is asked).
struct VolumeFacts {
    std::optional<std::uint64_t> freeBytes;
    // The largest file its file system can hold (FAT: 4 GiB - 1).
    std::optional<std::uint64_t> maxFileSize;
};

class CheckCalls {
public:
    virtual ~CheckCalls() = default;
    // The volume of the folder that holds `path` (which need not exist).
    virtual VolumeFacts VolumeOf(const WideString& path) = 0;
    // Two file names (no folders) name the same file in one folder: exactly
    // on Linux, ignoring case on Windows.
    virtual bool SameFileName(const WideString& a, const WideString& b) = 0;
    // Starts hashing the file `name`; Poll() tells how far it has come.
    virtual std::unique_ptr<HashRun> StartHash(const WideString& name, HashKind kind) = 0;
};

} // namespace tess::platform
