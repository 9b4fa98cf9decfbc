// One tick of the join timer: take in the probe's findings, open the next
// input, or move one chunk of it.
#include <utility>

#include "common/Quoted.h"
#include "common/Unit3.h"
#include "join/ChunkWorker.h"
#include "join/JoinFinish.h"
#include "join/Joiner.h"
#include "join/NameExtraction.h"
#include "join/Probe.h"
#include "join/ProgressTexts.h"
#include "join/RepairedOutput.h"

namespace tess {

namespace {

// The name of the input being copied: the entry that ends just before ListCursor.
WideString CurrentInputName(const JoinState& join)
{
    std::int32_t start = join.ListCursor - 2 - join.NameLength;
    return join.ListCopy.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(join.NameLength));
}

WideString WithReason(const char* prefix, const WideString& subject, const std::string& reason)
{
    return NothingSavedText(AnsiToWide(prefix) + subject + AnsiToWide(" (" + reason + ")"));
}

// The input as the set-up found it; nullopt past the measured ones.
const platform::FileStatus* Measured(const JoinState& join)
{
    if (join.InputsOpened == 0 || join.InputsOpened > join.Inputs.size())
        return nullptr;
    return &join.Inputs[join.InputsOpened - 1];
}

// An input that is another file than the one measured, gives more or fewer
// bytes than it had then (a part still downloading, a file cut short), or was
// written since (a download into a file of its final size) would give an
// output of neither content.
bool OpenedAnother(const JoinState& join, const platform::FileStatus& opened)
{
    const platform::FileStatus* measured = Measured(join);
    return measured &&
           (opened.id != measured->id || opened.size != measured->size || opened.modified != measured->modified);
}

bool ReadPastItsSize(const JoinState& join)
{
    const platform::FileStatus* measured = Measured(join);
    return measured && join.InputBytesRead > measured->size;
}

bool ChangedAtItsEnd(const JoinState& join, const platform::FileStatus& atEnd)
{
    const platform::FileStatus* measured = Measured(join);
    return measured && (join.InputBytesRead != measured->size || atEnd.modified != measured->modified);
}

WideString ChangedText(const WideString& input)
{
    return NothingSavedText(AnsiToWide("Joining stopped: ") + Quoted(input) + AnsiToWide(" changed during the join"));
}

} // namespace

ChunkWorker& Joiner::Copier()
{
    if (!Join.Copier)
        Join.Copier.reset(new ChunkWorker(m_platform));
    return *Join.Copier;
}

// Takes in the output once it is in place, and ends the join; returns false
// when the join ended.
bool Joiner::CommitStep()
{
    const std::optional<platform::OutputOutcome> outcome = Copier().OutputFinished();
    if (!outcome)
        return true;
    switch (outcome->end) {
    case platform::OutputEnd::NotSaved:
        StopJoin(WriteFailureText(outcome->reason));
        return false;
    case platform::OutputEnd::SavedNotDurable:
        StopJoin(NotDurableText(outcome->reason));
        return false;
    case platform::OutputEnd::Saved:
        break;
    }
    if (Join.Sealed) {
        Join.NotKept = outcome->notKept;
        FinishJoin();
        return false;
    }
    Join.Sealed = true;
    // A break confirmed while the output was flushed (a slow device) comes
    // before its name is touched: it still breaks the join, and the file of
    // that name stays as it was.
    if (Join.ActiveProgressForm->CancelRequested) {
        Join.JoinCancelled = 1;
        Joining = 0;
        FinishJoin();
        return false;
    }
    Copier().HandOutCommit(*Join.Output);
    return CommitStep();
}

// The last input is done: the output goes to the worker to be sealed, then
// put in place, and the join finishes only once it is, in this tick when
// that is quick. The name is touched only once the ticks have seen the seal
// back, so that a break confirmed until then still leaves it as it was.
// Returns false when the join ended.
bool Joiner::CommitOutput()
{
    Join.State = TickState::Committing;
    Join.Sealed = false;
    Copier().HandOutSeal(*Join.Output, Join.ListCopy);
    return CommitStep();
}

// The probe reads the first inputs on the worker, as a chunk would be
// copied, so that a slow input never holds up the windows. The join's clock
// starts when its findings are back, as it did when the probe ran in Save As.
void Joiner::ProbeStep()
{
    JoinState& join = Join;
    ChunkWorker& copier = Copier();
    if (!copier.InFlight())
        copier.HandOutProbe(join.ListCopy);
    const std::optional<ProbeFlags> probed = copier.ProbeFinished();
    if (!probed)
        return;
    join.ChunkSize = ChooseChunkSize(*probed);
    // A join with rebuilt bytes reads its output's pieces, not the inputs.
    join.State = join.Repaired ? TickState::Copying : TickState::Opening;
    join.StartTime = m_platform.Time();
}

bool Joiner::TakeInChunk(const FinishedChunk& finished)
{
    JoinState& join = Join;
    join.DoneBytes += static_cast<double>(finished.chunk.count);
    ShowProgress(m_platform, join);
    ReportTaskbar(platform::TaskbarState::Normal);

    // The break question runs no tick, so a break confirmed while the chunk
    // was in flight stops the join after it.
    if (join.ActiveProgressForm->CancelRequested) {
        join.JoinCancelled = 1;
        Joining = 0;
        FinishJoin();
        return false;
    }
    if (finished.writeFailure) {
        StopJoin(WriteFailureText(*finished.writeFailure));
        return false;
    }
    return true;
}

// Opens the next input on the worker, or commits the output after the last;
// returns false when the join ended. An open in flight ends nothing: the
// windows go on.
bool Joiner::OpenStep()
{
    JoinState& join = Join;
    ChunkWorker& copier = Copier();
    if (!copier.InFlight()) {
        join.OpeningName = ExtractName(join.ListCopy, join);
        // The empty name after the last entry is the normal end of the list.
        if (join.OpeningName.empty())
            return CommitOutput();
        copier.HandOutOpen(join.OpeningName);
    }
    const std::optional<OpenedInput> opened = copier.OpenFinished();
    if (!opened)
        return true;
    const WideString name = std::exchange(join.OpeningName, WideString{});
    if (opened->handle == platform::kInvalidFile) {
        StopJoin(NothingSavedText(AnsiToWide("Joining stopped: cannot open ") + Quoted(name)));
        return false;
    }
    join.InputHandle = opened->handle;
    ++join.InputsOpened;
    join.InputBytesRead = 0;
    join.KernelCopyUnsupported = false;
    join.State = TickState::Copying;
    if (OpenedAnother(join, opened->status)) {
        StopJoin(ChangedText(name));
        return false;
    }
    return true;
}

// Hands out the next chunk, or takes in the one that finished; returns false
// when the join ended. A chunk in flight ends nothing: the windows go on.
bool Joiner::CopyStep()
{
    JoinState& join = Join;
    ChunkWorker& copier = Copier();
    // A chunk handed out after a confirmed break is read and shown, never written.
    if (!copier.InFlight())
        copier.HandOut(join, join.ActiveProgressForm->CancelRequested != 0);
    const std::optional<FinishedChunk> finished = copier.ChunkFinished();
    if (!finished)
        return true;
    const Chunk& chunk = finished->chunk;
    // The kernel cannot copy between this input and the output: its other
    // chunks are read and written, without asking again.
    if (chunk.kernelCopyRefused)
        join.KernelCopyUnsupported = true;
    if (chunk.count < 0) {
        StopJoin(WithReason("Joining stopped: cannot read ", Quoted(CurrentInputName(join)), finished->readFailure));
        return false;
    }
    join.InputBytesRead += static_cast<std::uint64_t>(chunk.count);
    if (!TakeInChunk(*finished))
        return false;
    if (chunk.count == 0 ? ChangedAtItsEnd(join, finished->atEnd) : ReadPastItsSize(join)) {
        StopJoin(ChangedText(CurrentInputName(join)));
        return false;
    }
    if (chunk.count == 0) {
        m_platform.Files().Close(join.InputHandle);
        join.InputHandle = platform::kInvalidFile;
        join.State = TickState::Opening;
        // A last entry without a line break behind it ends the join with its input.
        if (CharAt(join.ListCopy, join.ListCursor - 2) == 0)
            return CommitOutput();
    }
    return true;
}

bool Joiner::RepairedStep()
{
    JoinState& join = Join;
    ChunkWorker& copier = Copier();
    if (!copier.InFlight()) {
        if (join.RepairedOffset >= join.Repaired->Size())
            return CommitOutput();
        copier.HandOutRepaired(join, join.ActiveProgressForm->CancelRequested != 0);
    }
    const std::optional<FinishedChunk> finished = copier.ChunkFinished();
    if (!finished)
        return true;
    const Chunk& chunk = finished->chunk;
    if (chunk.count < 0) {
        const RepairedOutput::ReadFailure& failure = join.Repaired->Failure();
        if (failure.reason.empty() && !failure.part.empty())
            StopJoin(ChangedText(failure.part));
        else
            StopJoin(WithReason("Joining stopped: cannot read ",
                                Quoted(failure.part.empty() ? OutputPath : failure.part), failure.reason));
        return false;
    }
    join.RepairedOffset += static_cast<std::uint64_t>(chunk.count);
    return TakeInChunk(*finished);
}

void Joiner::JoinTimerProc()
{
    // Busy: a tick or a question is open, or no join runs.
    if (TickBusy || !Joining)
        return;
    TickBusy = 1;
    bool running = true;
    switch (Join.State) {
    case TickState::Probing:
        ProbeStep();
        break;
    case TickState::Opening:
        running = OpenStep();
        break;
    case TickState::Copying:
        running = Join.Repaired ? RepairedStep() : CopyStep();
        break;
    case TickState::Committing:
        running = CommitStep();
        break;
    }
    if (running)
        TickBusy = 0;
}

} // namespace tess
