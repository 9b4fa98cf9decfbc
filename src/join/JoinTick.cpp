// One tick of the join timer: open the next input, or move one chunk of it.
#include "common/Unit3.h"
#include "join/ChunkWorker.h"
#include "join/Join.h"
#include "join/JoinFinish.h"
#include "join/NameExtraction.h"
#include "join/ProgressTexts.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess {

namespace {

const WideString kIncomplete = u".\nThe output file is incomplete.";

WideString Quoted(const WideString& name)
{
    return u"\"" + name + u"\"";
}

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

// Returns false when the join ended.
bool OpenStep(TForm1& form)
{
    JoinState& join = form.Join;
    platform::FileSystem& files = form.Platform.Files();
    const WideString name = ExtractName(join.ListCopy, join);
    join.InputHandle = files.OpenInput(name);
    if (join.InputHandle == platform::kInvalidFile) {
        // The empty name after the last entry is the normal end of the list.
        if (name.empty())
            FinishJoin(form);
        else
            StopJoin(form, AnsiToWide("Joining stopped: cannot open ") + Quoted(name) + kIncomplete);
        return false;
    }
    join.LastRead = 1;
    join.KernelCopyUnsupported = false;
    return true;
}

// Hands out the next chunk, or takes in the one that finished; returns false
// when the join ended. A chunk in flight ends nothing: the windows go on.
bool CopyStep(TForm1& form)
{
    JoinState& join = form.Join;
    if (!join.Copier)
        join.Copier.reset(new ChunkWorker(form.Platform));
    // A chunk handed out after a confirmed break is read and shown, never written.
    if (!join.Copier->InFlight())
        join.Copier->HandOut(join, join.ActiveProgressForm->CancelRequested != 0);
    const std::optional<FinishedChunk> finished = join.Copier->Finished(join);
    if (!finished)
        return true;
    const Chunk& chunk = finished->chunk;
    if (chunk.count < 0) {
        StopJoin(form,
                 WithReason("Joining stopped: cannot read ", Quoted(CurrentInputName(join)), finished->readFailure));
        return false;
    }
    join.LastRead = static_cast<std::uint32_t>(chunk.count);
    join.DoneBytes += static_cast<double>(chunk.count);
    ShowProgress(form);

    // The break question runs no tick, so a break confirmed while the chunk
    // was in flight stops the join after it.
    if (join.ActiveProgressForm->CancelRequested) {
        join.JoinCancelled = 1;
        form.Joining = 0;
        FinishJoin(form);
        return false;
    }
    if (finished->writeFailure) {
        StopJoin(form, WriteFailureText(*finished->writeFailure));
        return false;
    }
    if (chunk.count == 0) {
        platform::FileSystem& files = form.Platform.Files();
        files.Close(join.InputHandle);
        join.InputHandle = platform::kInvalidFile;
    }
    return true;
}

} // namespace

void JoinTimerProc(TForm1& form)
{
    // Busy: a tick or a question is open, or no join runs.
    if (form.TickBusy || !form.Joining)
        return;
    form.TickBusy = 1;
    JoinState& join = form.Join;
    const bool running = join.LastRead == 0 ? OpenStep(form) : CopyStep(form);
    if (!running)
        return;
    // A last entry without a line break behind it ends the join with its input.
    if (CharAt(join.ListCopy, join.ListCursor - 2) == 0 && join.LastRead == 0) {
        FinishJoin(form);
        return;
    }
    form.TickBusy = 0;
}

} // namespace tess
