// What the checks around a join ask of the system: the output volume's free
// space and file-size limit, how the file system compares names, a hash of
// a whole file read off the GUI thread, and a hash of bytes in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace tess::platform {

// From the weakest to the strongest: a later kind decides over an earlier one.
enum class HashKind {
    Crc32,
    Md5,
    Sha1,
    Sha224,
    Sha256,
    Sha384,
    Sha512,
    Sha3_224,
    Sha3_256,
    Sha3_384,
    Sha3_512,
    Blake2b512
};

struct HashProgress {
    std::uint64_t bytesDone = 0;
    bool finished = false;
    // Once finished: the digests in lower-case hex, one per kind asked for in
    // the order asked, or nullopt when the file could not be opened or read to
    // its end.
    std::optional<std::vector<std::string>> digests;
};

// Where a hash reads a file from.
enum class HashSource {
    // Wherever the system has its bytes: its cache, else the device.
    Any,
    // The device: what the system's cache holds of the file is not used, so
    // that a file that matches was read back from where it is kept.
    Device
};

// One file to hash with every one of `kinds` (CheckCalls::StartHash).
struct HashRequest {
    WideString name;
    std::vector<HashKind> kinds;
    HashSource source = HashSource::Any;
};

// A hash of one file in progress. Destroying it asks the reading to stop and
// returns at once: a read in flight on a slow device ends on its own.
class HashRun {
public:
    virtual ~HashRun() = default;
    virtual HashProgress Poll() = 0;
};

// The file systems whose rules the checks know; the checks, not the
// platform, know what each allows.
enum class FileSystemKind {
    Other,
    // FAT12, FAT16 and FAT32; not exFAT.
    Fat,
};

// What is known of the volume that would hold a file; nullopt or Other where
// the system cannot tell (and then nothing is asked).
struct VolumeFacts {
    std::optional<std::uint64_t> freeBytes;
    FileSystemKind fileSystem = FileSystemKind::Other;
};

class CheckCalls {
public:
    virtual ~CheckCalls() = default;
    // The volume of the folder that holds `path` (which need not exist).
    virtual VolumeFacts VolumeOf(const WideString& path) = 0;
    // Two file names (no folders) name the same file in one folder: exactly
    // on Linux, ignoring case on Windows.
    virtual bool SameFileName(const WideString& a, const WideString& b) = 0;
    // The system can compute this kind of hash.
    virtual bool CanHash(HashKind kind) = 0;
    // Starts hashing the file `name` with every one of `kinds` in one read;
    // Poll() tells how far it has come. Files started one after another are
    // hashed four at a time, each taken as soon as one before it is done.
    virtual std::unique_ptr<HashRun> StartHash(const WideString& name, const std::vector<HashKind>& kinds,
                                               HashSource source) = 0;
    // StartHash of each of `files`, in their order, handed to the hashing
    // all at once: thousands of files started one by one would each wait
    // for the threads already hashing. One run per file, in the same order.
    virtual std::vector<std::unique_ptr<HashRun>> StartHashes(const std::vector<HashRequest>& files) = 0;
    // Starts hashing the file `name` in consecutive pieces of `lengths`
    // bytes with `kind`, in one read: one digest per piece, in order, and
    // nullopt when the file is not exactly their sum long.
    virtual std::unique_ptr<HashRun> StartPiecesHash(const WideString& name, HashKind kind,
                                                     const std::vector<std::uint64_t>& lengths, HashSource source) = 0;
    // The digest of `bytes` in memory, in lower-case hex; nullopt when the
    // system cannot compute this kind. It runs on the caller's thread: it is
    // meant for the small records inside a checksum file, not for a file.
    virtual std::optional<std::string> HashBytes(HashKind kind, std::string_view bytes) = 0;
};

} // namespace tess::platform
