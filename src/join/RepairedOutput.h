// The output of a join that rebuilds from recovery files: a run of pieces,
// each either bytes of the listed parts (read where the scan found them) or
// bytes the rebuild made. The parts are only read. The rebuilt bytes are
// kept in memory while they are few, and beyond that in a new file beside
// the output that nothing names and that goes with the join.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/OutputCheck.h"
#include "platform/Platform.h"

namespace tess {

// The rebuilt bytes, by the set's file and the offset in it. Written once,
// range after range, before the join; then only read.
class RebuiltBytes {
public:
    // Up to `inMemory` bytes are kept in memory; the rest goes to a new
    // file beside `output`.
    RebuiltBytes(platform::FileSystem& files, WideString output, std::uint64_t inMemory);
    ~RebuiltBytes();
    RebuiltBytes(const RebuiltBytes&) = delete;
    RebuiltBytes& operator=(const RebuiltBytes&) = delete;

    // Keeps `count` bytes of the set's file `file` at `fileOffset`; false
    // when they cannot be written (the reason: LastError()).
    bool Keep(std::uint32_t file, std::uint64_t fileOffset, const std::uint8_t* bytes, std::size_t count);
    // Reads `count` bytes of `file` at `fileOffset`, all kept before; false
    // when a part of them was never kept or cannot be read.
    bool Read(std::uint32_t file, std::uint64_t fileOffset, char* into, std::size_t count) const;
    std::uint64_t Size() const { return m_size; }
    const std::string& LastError() const { return m_error; }

private:
    struct Range {
        std::uint32_t file;
        std::uint64_t fileOffset;
        std::uint64_t length;
        std::uint64_t at; // in memory, or in the file past what memory holds
        bool inFile;
    };
    // The ranges sorted, once the last is kept.
    void Sort() const;

    platform::FileSystem& m_files;
    WideString m_output;
    std::uint64_t m_inMemory;
    std::string m_memory;
    // Never committed: it goes with this object.
    std::unique_ptr<platform::PendingOutput> m_spill;
    std::uint64_t m_spilled = 0;
    std::uint64_t m_size = 0;
    mutable std::vector<Range> m_ranges;
    mutable bool m_sorted = true;
    std::string m_error;
};

// One stretch of the output.
struct OutputPiece {
    std::uint64_t length = 0;
    // Bytes of the listed parts, joined in order, from this offset; else
    // rebuilt bytes of the set's file `file` at `fileOffset`.
    std::optional<std::uint64_t> streamOffset;
    std::uint32_t file = 0;
    std::uint64_t fileOffset = 0;
};

// The output as pieces, and what it reads them from: the listed parts, open
// for reading at an offset, and the rebuilt bytes. Only one thread reads it
// at a time (the join's worker).
class RepairedOutput {
public:
    // `names`, `parts` and `partEnds`: each listed part's name, handle, and
    // where it ends in the stream of them all.
    RepairedOutput(platform::FileSystem& files, std::vector<OutputPiece> pieces, std::vector<WideString> names,
                   std::vector<platform::FileHandle> parts, std::vector<std::uint64_t> partEnds,
                   std::shared_ptr<const RebuiltBytes> rebuilt);
    // Closes the parts.
    ~RepairedOutput();
    RepairedOutput(const RepairedOutput&) = delete;
    RepairedOutput& operator=(const RepairedOutput&) = delete;

    std::uint64_t Size() const { return m_size; }
    // Up to `count` bytes of the output from `offset`: the count (0 at its
    // end), or -1 when a part cannot be read or ends before it did when the
    // scan read it.
    std::int64_t Read(std::uint64_t offset, char* into, std::uint32_t count) const;

    // Why the last Read gave -1: the part it failed on (empty: the rebuilt
    // bytes) and the system's reason, empty when the part ended early.
    struct ReadFailure {
        WideString part;
        std::string reason;
    };
    const ReadFailure& Failure() const { return m_failure; }

    // Of a set of the parts, when the output is made of the set's files
    // alone: which, in order, for the check of the output. Else no names.
    SetFilesOutput fromSet;

private:
    bool ReadStream(std::uint64_t offset, char* into, std::size_t count) const;

    platform::FileSystem& m_files;
    std::vector<OutputPiece> m_pieces;
    std::vector<std::uint64_t> m_starts; // of each piece in the output
    std::vector<WideString> m_names;
    std::vector<platform::FileHandle> m_parts;
    std::vector<std::uint64_t> m_partEnds;
    std::shared_ptr<const RebuiltBytes> m_rebuilt;
    std::uint64_t m_size = 0;
    mutable ReadFailure m_failure;
};

} // namespace tess
