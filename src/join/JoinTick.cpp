// One tick of the join timer: open the next input, or copy one chunk of it.
#include "common/Unit3.h"
#include "join/ChunkCopy.h"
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

// Returns false when the join ended.
bool CopyStep(TForm1& form)
{
    JoinState& join = form.Join;
    platform::FileSystem& files = form.Platform.Files();
    // The break question runs no tick, so a cancel seen now is the one a check
    // after the read would see; such a chunk is read and shown, never written.
    const bool cancelling = join.ActiveProgressForm->CancelRequested != 0;
    const Chunk chunk = FetchChunk(files, join, cancelling);
    if (chunk.count < 0) {
        StopJoin(form,
                 WithReason("Joining stopped: cannot read ", Quoted(CurrentInputName(join)), files.LastErrorText()));
        return false;
    }
    join.LastRead = static_cast<std::uint32_t>(chunk.count);
    join.DoneBytes += static_cast<double>(chunk.count);
    ShowProgress(form);

    if (cancelling) {
        join.JoinCancelled = 1;
        form.Joining = 0;
        FinishJoin(form);
        return false;
    }
    if (chunk.count > 0 && !chunk.written) {
        const auto failure =
            WriteAll(files, join.OutputHandle, join.ChunkBuffer.get(), static_cast<std::uint64_t>(chunk.count));
        if (failure) {
            StopJoin(form, WriteFailureText(*failure));
            return false;
        }
    }
    if (chunk.count == 0) {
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
