// One tick of the join timer: take in the probe's findings, open the next
// input, or move one chunk of it.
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

// An input that gives more or fewer bytes than it had when it was measured
// (a part still downloading, a file cut short) would give an output of
// neither length.
bool InputChanged(const JoinState& join, bool atItsEnd)
{
    if (join.InputsOpened == 0 || join.InputsOpened > join.InputSizes.size())
        return false;
    const std::uint64_t measured = join.InputSizes[join.InputsOpened - 1];
    return atItsEnd ? join.InputBytesRead != measured : join.InputBytesRead > measured;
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
    const std::optional<std::optional<std::string>> failure = Copier().CommitFinished();
    if (!failure)
        return true;
    // The worker closed the output either way.
    Join.OutputHandle = platform::kInvalidFile;
    if (*failure)
        StopJoin(WriteFailureText(**failure));
    else
        FinishJoin();
    return false;
}

// The last input is done: the output goes to the worker to be flushed and
// put in place, and the join finishes only once it is, in this tick when
// that is quick. A break confirmed from here on comes after the last input,
// and the join finishes anyway. Returns false when the join ended.
bool Joiner::CommitOutput()
{
    Join.Committing = true;
    Copier().HandOutCommit(Join.OutputHandle, Join.ListCopy);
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
    join.Probing = false;
    join.StartTime = m_platform.Time();
}

bool Joiner::TakeInChunk(const FinishedChunk& finished)
{
    JoinState& join = Join;
    join.LastRead = static_cast<std::uint32_t>(finished.chunk.count);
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

// Returns false when the join ended.
bool Joiner::OpenStep()
{
    JoinState& join = Join;
    platform::FileSystem& files = m_platform.Files();
    const WideString name = ExtractName(join.ListCopy, join);
    join.InputHandle = files.OpenInput(name);
    if (join.InputHandle == platform::kInvalidFile) {
        // The empty name after the last entry is the normal end of the list.
        if (name.empty())
            return CommitOutput();
        StopJoin(NothingSavedText(AnsiToWide("Joining stopped: cannot open ") + Quoted(name)));
        return false;
    }
    ++join.InputsOpened;
    join.InputBytesRead = 0;
    join.LastRead = 1;
    join.KernelCopyUnsupported = false;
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
    const std::optional<FinishedChunk> finished = copier.Finished(join);
    if (!finished)
        return true;
    const Chunk& chunk = finished->chunk;
    if (chunk.count < 0) {
        StopJoin(WithReason("Joining stopped: cannot read ", Quoted(CurrentInputName(join)), finished->readFailure));
        return false;
    }
    join.InputBytesRead += static_cast<std::uint64_t>(chunk.count);
    if (!TakeInChunk(*finished))
        return false;
    if (InputChanged(join, chunk.count == 0)) {
        StopJoin(ChangedText(CurrentInputName(join)));
        return false;
    }
    if (chunk.count == 0) {
        platform::FileSystem& files = m_platform.Files();
        files.Close(join.InputHandle);
        join.InputHandle = platform::kInvalidFile;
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
    const std::optional<FinishedChunk> finished = copier.Finished(join);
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
    if (Join.Probing) {
        ProbeStep();
        TickBusy = 0;
        return;
    }
    if (Join.Committing) {
        if (CommitStep())
            TickBusy = 0;
        return;
    }
    if (Join.Repaired) {
        if (RepairedStep())
            TickBusy = 0;
        return;
    }
    const bool running = Join.LastRead == 0 ? OpenStep() : CopyStep();
    if (!running)
        return;
    // A last entry without a line break behind it ends the join with its input.
    if (!Join.Committing && CharAt(Join.ListCopy, Join.ListCursor - 2) == 0 && Join.LastRead == 0 && !CommitOutput())
        return;
    TickBusy = 0;
}

} // namespace tess
