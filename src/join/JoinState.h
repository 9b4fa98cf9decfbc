// The state of a join: prepared by "Save As", consumed tick by tick by
// JoinTimerProc. Only the GUI thread touches it; the chunk in flight works on
// copies of the handles and on ChunkBuffer, which nothing else touches then,
// and the probe in flight only reads ListCopy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ProgressWindow.h"
#include "platform/Platform.h"

namespace tess {

class ChunkWorker;
class RepairedOutput;

// Bytes asked of each read of the join.
inline constexpr std::int32_t kLargeChunk = 10'000'000;
inline constexpr std::int32_t kSmallChunk = 65'535;
// How long a step of the join works on the worker before the windows show
// it: the bar, the texts and a confirmed break follow the device at this
// pace.
inline constexpr double kStepBudgetSeconds = 0.008;

// Where the join stands, which says what the next tick does.
enum class TickState {
    // The probe's reads, which choose ChunkSize, are still to come back from
    // the worker: the join's first ticks wait for them.
    Probing,
    // No input is open: the next step opens the next one, or, after the
    // last, the output is committed.
    Opening,
    // An input is open (or, in a join with rebuilt bytes, the output's
    // pieces are being read). A step goes on from there: on the worker it
    // copies, closes and opens inputs for its time budget, and the windows
    // show it once; a join with rebuilt bytes moves one chunk a step.
    Copying,
    // The last input is done, and the output is being flushed to the device
    // and put in the place of its name on the worker.
    Committing,
};

struct ChunkWorkerDeleter {
    void operator()(ChunkWorker* worker) const;
};

struct JoinState {
    platform::FileHandle InputHandle = platform::kInvalidFile;
    TickState State = TickState::Opening;
    double TotalBytes = 0;
    double DoneBytes = 0;
    std::unique_ptr<char[]> ChunkBuffer; // kLargeChunk bytes during a join
    std::int32_t ChunkSize = 0;
    // kStepBudgetSeconds from each launch on; 0 moves one chunk a step.
    double StepBudgetSeconds = kStepBudgetSeconds;
    // Each input as the set-up found it (identity, size, modification time),
    // in list order; the inputs opened so far, and the bytes read of the
    // current one. An input that is another file when opened, gives other
    // than its measured size, or was written since, changed during the join.
    std::vector<platform::FileStatus> Inputs;
    // The new file that becomes the output when the join finishes; gone
    // (discarded) when it ends otherwise.
    std::unique_ptr<platform::PendingOutput> Output;
    // While Committing: the output is flushed to the device and closed
    // (sealed); only then is it put in the place of its name.
    bool Sealed = false;
    // What of the replaced file the replacement could not keep (a file
    // system where only a move could replace it), said after the end.
    std::string NotKept;
    std::size_t InputsOpened = 0;
    std::uint64_t InputBytesRead = 0;
    std::int32_t FileCounter = 0;
    // Index into the list text of the first character of the next name.
    std::int32_t ListCursor = 0;
    std::int32_t NameLength = 0;
    // Formatting buffer of the progress, time and end texts.
    std::string TextBuffer;
    // Time of day, as a day fraction, at which the join started.
    double StartTime = 0;
    int JoinCancelled = 0;
    int TimerArmed = 0;
    ProgressWindow* ActiveProgressForm = nullptr;

    // The list text as it stood at the launch. The list cannot change while
    // a join runs, so one copy serves every tick.
    WideString ListCopy;
    // The progress window of the running join; the end of the join destroys it.
    std::unique_ptr<ProgressWindow> ProgressOwner;
    // The kernel cannot copy between the current input and the output: the
    // input's chunks are read and written instead, without asking again. Each
    // input is asked afresh; it may lie on another file system.
    bool KernelCopyUnsupported = false;
    // How many consecutive chunks of the current input a step's next call
    // moves: one at each input's start, more while the device answers well
    // inside a step's budget: for a read never more than ChunkBuffer holds,
    // for a kernel copy up to kMostCopyBytes.
    std::uint32_t ChunksPerCall = 1;
    // A join that rebuilds from recovery files reads its output from here,
    // piece by piece, instead of the inputs one after another; the bytes of
    // it written so far.
    std::shared_ptr<const RepairedOutput> Repaired;
    std::uint64_t RepairedOffset = 0;
    // Copies the chunks in the background; made for the first chunk and
    // kept between joins. Last, so that it goes first: its chunk in flight
    // finishes before the buffer and the handles go.
    std::unique_ptr<ChunkWorker, ChunkWorkerDeleter> Copier;
};

} // namespace tess
