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

namespace tess {

namespace {

const WideString kIncomplete = u".\nThe output file is incomplete.";

// The name of the input being copied: the entry that ends just before ListCursor.
WideString CurrentInputName(const JoinState& join)
{
    std::int32_t start = join.ListCursor - 2 - join.NameLength;
    return join.ListCopy.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(join.NameLength));
}

WideString WithReason(const char* prefix, const WideString& subject, const std::string& reason)
{
    WideString text = AnsiToWide(prefix) + subject;
    text += AnsiToWide(" (" + reason + ")");
    return text + kIncomplete;
}

ChunkWorker& Copier(Joiner& joiner)
{
    if (!joiner.Join.Copier)
        joiner.Join.Copier.reset(new ChunkWorker(joiner.Platform));
    return *joiner.Join.Copier;
}

// The probe reads the first inputs on the worker, as a chunk would be
// copied, so that a slow input never holds up the windows. The join's clock
// starts when its findings are back, as it did when the probe ran in Save As.
void ProbeStep(Joiner& joiner)
{
    JoinState& join = joiner.Join;
    ChunkWorker& copier = Copier(joiner);
    if (!copier.InFlight())
        copier.HandOutProbe(join.ListCopy);
    const std::optional<ProbeFlags> probed = copier.ProbeFinished();
    if (!probed)
        return;
    join.ChunkSize = ChooseChunkSize(*probed);
    join.Probing = false;
    join.StartTime = joiner.Platform.Time();
}

// Returns false when the join ended.
bool OpenStep(Joiner& joiner)
{
    JoinState& join = joiner.Join;
    platform::FileSystem& files = joiner.Platform.Files();
    const WideString name = ExtractName(join.ListCopy, join);
    join.InputHandle = files.OpenInput(name);
    if (join.InputHandle == platform::kInvalidFile) {
        // The empty name after the last entry is the normal end of the list.
        if (name.empty())
            FinishJoin(joiner);
        else
            StopJoin(joiner, AnsiToWide("Joining stopped: cannot open ") + Quoted(name) + kIncomplete);
        return false;
    }
    join.LastRead = 1;
    join.KernelCopyUnsupported = false;
    return true;
}

// Hands out the next chunk, or takes in the one that finished; returns false
// when the join ended. A chunk in flight ends nothing: the windows go on.
bool CopyStep(Joiner& joiner)
{
    JoinState& join = joiner.Join;
    ChunkWorker& copier = Copier(joiner);
    // A chunk handed out after a confirmed break is read and shown, never written.
    if (!copier.InFlight())
        copier.HandOut(join, join.ActiveProgressForm->CancelRequested != 0);
    const std::optional<FinishedChunk> finished = copier.Finished(join);
    if (!finished)
        return true;
    const Chunk& chunk = finished->chunk;
    if (chunk.count < 0) {
        StopJoin(joiner,
                 WithReason("Joining stopped: cannot read ", Quoted(CurrentInputName(join)), finished->readFailure));
        return false;
    }
    join.LastRead = static_cast<std::uint32_t>(chunk.count);
    join.DoneBytes += static_cast<double>(chunk.count);
    ShowProgress(joiner.Platform, join);

    // The break question runs no tick, so a break confirmed while the chunk
    // was in flight stops the join after it.
    if (join.ActiveProgressForm->CancelRequested) {
        join.JoinCancelled = 1;
        joiner.Joining = 0;
        FinishJoin(joiner);
        return false;
    }
    if (finished->writeFailure) {
        StopJoin(joiner, WriteFailureText(*finished->writeFailure));
        return false;
    }
    if (chunk.count == 0) {
        platform::FileSystem& files = joiner.Platform.Files();
        files.Close(join.InputHandle);
        join.InputHandle = platform::kInvalidFile;
    }
    return true;
}

} // namespace

void Joiner::JoinTimerProc()
{
    // Busy: a tick or a question is open, or no join runs.
    if (TickBusy || !Joining)
        return;
    TickBusy = 1;
    if (Join.Probing) {
        ProbeStep(*this);
        TickBusy = 0;
        return;
    }
    const bool running = Join.LastRead == 0 ? OpenStep(*this) : CopyStep(*this);
    if (!running)
        return;
    // A last entry without a line break behind it ends the join with its input.
    if (CharAt(Join.ListCopy, Join.ListCursor - 2) == 0 && Join.LastRead == 0) {
        FinishJoin(*this);
        return;
    }
    TickBusy = 0;
}

} // namespace tess
