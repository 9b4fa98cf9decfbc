// One tick of the join timer: take in the probe's findings, or hand out or
// take in one step of the join, or the commit of the output.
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

WideString WithReason(const char* prefix, const WideString& subject, const std::string& reason)
{
    return NothingSavedText(AnsiToWide(prefix) + subject + AnsiToWide(" (" + reason + ")"));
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
// put in place (CommitStep), and the join finishes only once it is, in this
// tick when that is quick. The name is touched only once the ticks have seen
// the seal back, so that a break confirmed until then still leaves it as it
// was.
void Joiner::SealOutput()
{
    Join.State = TickState::Committing;
    Join.Sealed = false;
    Copier().HandOutSeal(*Join.Output, Join.ListCopy);
}

// The probe reads the first inputs on the worker, handed out at the launch,
// so that a slow input never holds up the windows. Its findings are taken
// in at the end of the launch, or by the first tick that finds them back.
// The join's clock starts then, as it did when the probe ran in Save As.
void Joiner::ProbeStep()
{
    JoinState& join = Join;
    const std::optional<ProbeFlags> probed = Copier().ProbeFinished();
    if (!probed)
        return;
    join.ChunkSize = ChooseChunkSize(*probed);
    // A join with rebuilt bytes reads its output's pieces, not the inputs.
    join.State = join.Repaired ? TickState::Copying : TickState::Opening;
    join.StartTime = m_platform.Time();
}

bool Joiner::TakeInChunk(std::uint64_t count, const std::optional<std::string>& writeFailure, bool last)
{
    JoinState& join = Join;
    join.DoneBytes += static_cast<double>(count);
    // The output is complete: it goes to be sealed before the windows show
    // the last bytes, so that the device flushes while they paint. Only the
    // seal: a break confirmed until its outcome is in still keeps the name.
    if (last && !writeFailure && !join.ActiveProgressForm->CancelRequested)
        SealOutput();
    ShowProgress(m_platform, join);
    ReportTaskbar(platform::TaskbarState::Normal);

    // The break question runs no tick, so a break confirmed while the step
    // was in flight stops the join after it.
    if (join.ActiveProgressForm->CancelRequested) {
        join.JoinCancelled = 1;
        Joining = 0;
        FinishJoin();
        return false;
    }
    if (writeFailure) {
        StopJoin(WriteFailureText(*writeFailure));
        return false;
    }
    return true;
}

// Hands out the next step, or takes in the one that finished; returns false
// when the join ended. A step in flight ends nothing: the windows go on.
// A step opens, copies and closes inputs on the worker for its time budget;
// the windows show each step once.
bool Joiner::CopyStep()
{
    JoinState& join = Join;
    ChunkWorker& copier = Copier();
    // A step handed out after a confirmed break reads one chunk and shows
    // it, and writes nothing.
    if (!copier.InFlight())
        copier.HandOutStep(join, join.ActiveProgressForm->CancelRequested != 0);
    const std::optional<FinishedStep> finished = copier.StepFinished();
    if (!finished)
        return true;
    const StepPosition& at = finished->position;
    join.ListCursor = at.listCursor;
    join.NameLength = at.nameLength;
    join.InputHandle = at.input;
    join.InputsOpened = at.inputsOpened;
    join.InputBytesRead = at.inputBytesRead;
    join.KernelCopyUnsupported = at.kernelCopyUnsupported;
    join.ChunksPerCall = at.chunksPerCall;
    join.State = at.input == platform::kInvalidFile ? TickState::Opening : TickState::Copying;
    const WideString name = Quoted(finished->name);
    switch (finished->end) {
    case StepEnd::CannotOpen:
        StopJoin(NothingSavedText(AnsiToWide("Joining stopped: cannot open ") + name));
        return false;
    case StepEnd::OpenedAnother:
        StopJoin(ChangedText(finished->name));
        return false;
    case StepEnd::ReadFailed:
        StopJoin(WithReason("Joining stopped: cannot read ", name, finished->reason));
        return false;
    default:
        break;
    }
    std::optional<std::string> writeFailure;
    if (finished->end == StepEnd::WriteFailed)
        writeFailure = finished->reason;
    const bool last = finished->end == StepEnd::ListDone;
    if (!TakeInChunk(finished->bytes, writeFailure, last))
        return false;
    if (finished->end == StepEnd::Changed) {
        StopJoin(ChangedText(finished->name));
        return false;
    }
    return last ? CommitStep() : true;
}

bool Joiner::RepairedStep()
{
    JoinState& join = Join;
    ChunkWorker& copier = Copier();
    if (!copier.InFlight())
        copier.HandOutRepaired(join, join.ActiveProgressForm->CancelRequested != 0);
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
    const bool last = join.RepairedOffset >= join.Repaired->Size();
    if (!TakeInChunk(static_cast<std::uint64_t>(chunk.count), finished->writeFailure, last))
        return false;
    return last ? CommitStep() : true;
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
