// Does the join's file work on the platform's worker, one job in flight at a
// time, so that the windows go on answering while a slow device takes its
// time. Its jobs are the probe's timed reads, the opening of an input, the
// copy of a chunk, and the commit of the output. Only the thread of the
// windows calls it.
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
    // At the input's end (chunk.count == 0): what the input is now.
    platform::FileStatus atEnd;
};

// An input back from being opened.
struct OpenedInput {
    platform::FileHandle handle = platform::kInvalidFile;
    // What the opened file is; Missing when it could not be opened.
    platform::FileStatus status;
};

// The output back from its commit.
struct CommitOutcome {
    // In the place of its name; else `failure` says why not, and the name
    // kept what it had.
    bool committed = false;
    std::string failure;
};

// The commit itself: the output's data flushed to the device, then the file
// put in the place of its name. A flush that fails leaves the old file where
// it is. The output is closed either way.
CommitOutcome CommitJoinedOutput(platform::FileSystem& files, platform::FileHandle output);

class ChunkWorker {
public:
    // How long a tick waits for the job in flight: enough for a chunk of a
    // local disk to finish within its tick, short enough that the windows
    // answer within a frame.
    static constexpr int kWaitMs = 10;

    explicit ChunkWorker(platform::Platform& platform);

    bool InFlight() const { return m_job != Job::None; }

    // The probe: its timed reads of the inputs of `listText`; the text must
    // stay as it is until they are back. Then its findings, once back,
    // waiting for them up to kWaitMs; nullopt while they are on their way.
    void HandOutProbe(const WideString& listText);
    std::optional<ProbeFlags> ProbeFinished();

    // The opening of the input `name`, and what it is. Then the opened input,
    // the same way.
    void HandOutOpen(const WideString& name);
    std::optional<OpenedInput> OpenFinished();

    // The next chunk of the current input: read and written, or only read
    // when `readOnly`. HandOutRepaired: the same for a join with rebuilt
    // bytes, the next chunk of its output's pieces from the join's offset in
    // it. Then the chunk, once it has finished, the same way.
    void HandOut(const JoinState& join, bool readOnly);
    void HandOutRepaired(const JoinState& join, bool readOnly);
    std::optional<FinishedChunk> ChunkFinished();

    // The end of the output (CommitJoinedOutput): a flush of a large output
    // to a slow device takes long, and the windows go on. Before it, the
    // output takes the mark of origin of the inputs of `listText`, which
    // must stay as it is until the outcome is back. Then its outcome, the
    // same way.
    void HandOutCommit(platform::FileHandle output, const WideString& listText);
    std::optional<CommitOutcome> CommitFinished();

private:
    enum class Job { None, Probe, Open, Chunk, Commit };
    void Start(Job job, std::function<void()> task);
    // True once the job `job` in flight has finished (waiting up to kWaitMs);
    // it is then no longer in flight.
    bool Done(Job job);

    platform::Platform& m_platform;
    platform::FileSystem& m_files;
    Job m_job = Job::None;
    // Written by the job in flight only.
    FinishedChunk m_finished;
    ProbeFlags m_probed;
    OpenedInput m_opened;
    CommitOutcome m_committed;
    // Last: it goes first, waiting for the job that uses the members above.
    std::unique_ptr<platform::Worker> m_worker;
};

} // namespace tess
