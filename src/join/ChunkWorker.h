// Does the join's file work on the platform's worker, one job in flight at a
// time, so that the windows go on answering while a slow device takes its
// time. Its jobs are the probe's timed reads, the opening of an input, the
// copy of a chunk, and the seal and commit of the output. Only the thread of the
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

    // The end of the output in two steps: sealed (its data flushed to the
    // device, which takes long for a large output on a slow device, and
    // closed), then put in the place of its name. Before the seal, the
    // output takes the mark of origin of the inputs of `listText`, which
    // must stay as it is until the outcome is back. The output stays the
    // join's; the windows go on meanwhile. Then what the step came to, the
    // same way.
    void HandOutSeal(platform::PendingOutput& output, const WideString& listText);
    void HandOutCommit(platform::PendingOutput& output);
    std::optional<platform::OutputOutcome> OutputFinished();

private:
    enum class Job { None, Probe, Open, Chunk, OutputEnd };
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
    platform::OutputOutcome m_outputEnd;
    // Last: it goes first, waiting for the job that uses the members above.
    std::unique_ptr<platform::Worker> m_worker;
};

} // namespace tess
