// Does the join's file work on the platform's worker, one job in flight at a
// time, so that the windows go on answering while a slow device takes its
// time. Its jobs are the probe's timed reads, a step of the join (inputs
// opened, copied and closed for as long as its time budget lasts), the copy
// of a chunk of rebuilt bytes, and the seal and commit of the output. Only
// the thread of the windows calls it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Where the join stands in its inputs: what a step starts from and gives
// back. The list text and the measured inputs stay as they are during a join.
struct StepPosition {
    std::int32_t listCursor = 0;
    std::int32_t nameLength = 0;
    platform::FileHandle input = platform::kInvalidFile;
    std::size_t inputsOpened = 0;
    std::uint64_t inputBytesRead = 0;
    bool kernelCopyUnsupported = false;
    // How many consecutive chunks of the current input the next call moves
    // (NextChunksPerCall); one again for each input opened.
    std::uint32_t chunksPerCall = 1;
};

// How a step ended, besides its time budget running out.
enum class StepEnd {
    None,
    // No name follows: the output is complete.
    ListDone,
    // These come before any byte of the failing input counts.
    CannotOpen,
    OpenedAnother,
    ReadFailed,
    // These come after the bytes of the step are counted.
    WriteFailed,
    Changed,
};

struct StepRequest {
    const WideString* listText = nullptr;
    const std::vector<platform::FileStatus>* measured = nullptr;
    StepPosition position;
    platform::PendingOutput* output = nullptr;
    char* buffer = nullptr;
    // The bytes the buffer holds, which bound how many chunks one read moves.
    std::uint32_t bufferBytes = 0;
    std::uint32_t size = 0;
    // A join being broken: one chunk read (the input opened first where none
    // is open), and nothing written.
    bool readOnly = false;
    double budgetSeconds = 0;
};

// A step back from the worker.
struct FinishedStep {
    StepPosition position;
    // Bytes read in the step, and written unless it was read-only.
    std::uint64_t bytes = 0;
    StepEnd end = StepEnd::None;
    // The input that could not be opened or read, or that changed.
    WideString name;
    // The system's words for a failed read or write.
    std::string reason;
};

// How many chunks the call after one of `chunks` chunks moves, when that
// call took `seconds` in a step of `budgetSeconds`: twice as many (at most
// `most`) after a call that came back well inside the budget, about as many
// as take a quarter of it after a slow one (at least one), else as many. On
// a quick device the calls grow until each moves `most` (the buffer's worth
// for a read, up to kMostCopyBytes for a kernel copy); on a
// slow one, where a chunk takes a good part of the budget, a call stays one
// chunk, so that a step, and the break that waits for it, still ends about
// one chunk after its budget.
std::uint32_t NextChunksPerCall(std::uint32_t chunks, double seconds, double budgetSeconds, std::uint32_t most);

// One step of the join: from `request.position`, opens the next input where
// none is open, copies its chunks in order, and at its end (a read that
// returns nothing, or a short one that reaches the measured size) checks it
// and closes it; then goes on with the next, until the budget, measured on
// `clock`, has run out after a call, or the step ended. Consecutive chunks
// of an input go in one call where the device is quick (NextChunksPerCall);
// a read-only step moves one chunk.
FinishedStep RunJoinStep(platform::FileSystem& files, platform::Platform& clock, const StepRequest& request);

class ChunkWorker {
public:
    // How long a tick waits for the job in flight: the windows' thread is
    // held for no more; the next tick looks again.
    static constexpr int kWaitMs = 1;

    explicit ChunkWorker(platform::Platform& platform);

    bool InFlight() const { return m_job != Job::None; }
    // Waits for the job in flight, however long it takes, and drops what it
    // found: only where no tick will take it in.
    void Settle();

    // The probe: its timed reads of the inputs of `listText`; the text must
    // stay as it is until they are back. Then its findings, once back,
    // waiting for them up to kWaitMs; nullopt while they are on their way.
    void HandOutProbe(const WideString& listText);
    std::optional<ProbeFlags> ProbeFinished();

    // The next step of the join (RunJoinStep), read-only when `readOnly`.
    // Then the step, once it has finished, the same way.
    void HandOutStep(const JoinState& join, bool readOnly);
    std::optional<FinishedStep> StepFinished();

    // For a join with rebuilt bytes, the next chunk of its output's pieces
    // from the join's offset in it: read and written, or only read when
    // `readOnly`. Then the chunk, once it has finished, the same way.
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
    enum class Job { None, Probe, Step, Chunk, OutputEnd };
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
    FinishedStep m_step;
    platform::OutputOutcome m_outputEnd;
    // Last: it goes first, waiting for the job that uses the members above.
    std::unique_ptr<platform::Worker> m_worker;
};

} // namespace tess
