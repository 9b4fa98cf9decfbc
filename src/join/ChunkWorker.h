// Copies the chunks of a join on the platform's worker, one chunk in flight
// at a time, so that the windows go on answering while a slow device takes
// its time. Only the thread of the windows calls it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "join/ChunkCopy.h"
#include "join/Probe.h"

namespace tess {

// A chunk back from the worker.
struct FinishedChunk {
    Chunk chunk;
    // Why the read failed (chunk.count < 0) or a write failed, in the
    // system's words, taken where the failing call ran.
    std::string readFailure;
    std::optional<std::string> writeFailure;
};

class ChunkWorker {
public:
    // How long a tick waits for the chunk in flight: enough for a chunk of a
    // local disk to finish within its tick, short enough that the windows
    // answer within a frame.
    static constexpr int kWaitMs = 10;

    explicit ChunkWorker(platform::Platform& platform);

    bool InFlight() const { return m_inFlight; }
    // Hands the next chunk of the current input to the worker: read and
    // written, or only read when `readOnly`.
    void HandOut(JoinState& join, bool readOnly);
    // The same for a join with rebuilt bytes: the next chunk of its output's
    // pieces from the join's offset in it.
    void HandOutRepaired(JoinState& join, bool readOnly);
    // The chunk in flight once it has finished, waiting for it up to kWaitMs;
    // nullopt while it is still on its way. Notes in the join what the chunk
    // learned about the kernel's copy.
    std::optional<FinishedChunk> Finished(JoinState& join);

    // Hands the probe's timed reads of the inputs of `listText` to the
    // worker; the text must stay as it is until they are back.
    void HandOutProbe(const WideString& listText);
    // The probe's findings once its reads have finished, waiting for them up
    // to kWaitMs; nullopt while they are still on their way.
    std::optional<ProbeFlags> ProbeFinished();

    // Hands the end of the output to the worker: its data flushed to the
    // device, then the file put in the place of its name. A flush of a
    // large output to a slow device takes long; the windows go on. The
    // output takes the mark of origin of the inputs of `listText`, which
    // must stay as it is until the commit is back.
    void HandOutCommit(platform::FileHandle output, const WideString& listText);
    // Once the output is in place: an empty reason; when a step failed, the
    // system's reason. nullopt while it is still on its way.
    std::optional<std::optional<std::string>> CommitFinished();

private:
    platform::Platform& m_platform;
    platform::FileSystem& m_files;
    bool m_inFlight = false;
    // Written by the task in flight only.
    FinishedChunk m_finished;
    ProbeFlags m_probed;
    std::optional<std::string> m_commitFailure;
    // Last: it goes first, waiting for the task that uses the members above.
    std::unique_ptr<platform::Worker> m_worker;
};

} // namespace tess
