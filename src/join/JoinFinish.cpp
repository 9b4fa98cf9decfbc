#include "join/JoinFinish.h"

#include "common/Unit3.h"
#include "join/OutputCheck.h"
#include "join/ProgressTexts.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess {

namespace {

void ReleaseJoin(TForm1& form)
{
    JoinState& join = form.Join;
    platform::FileSystem& files = form.Platform.Files();
    files.Close(join.InputHandle);
    join.InputHandle = platform::kInvalidFile;
    files.Close(join.OutputHandle);
    join.OutputHandle = platform::kInvalidFile;
    form.TickBusy = 1;
    form.Joining = 0;
    // An idle program has no reason to wake every millisecond.
    if (form.JoinTimer)
        form.JoinTimer->Stop();
    join.ActiveProgressForm = nullptr;
    form.ProgressForm = nullptr;
    join.ChunkBuffer.reset();
    join.ListCopy = WideString{};
    // Last: destroying the active progress window activates the main window
    // inside the call, and its handlers must find no join by then.
    join.ProgressOwner.reset();
}

} // namespace

void FinishJoin(TForm1& form)
{
    // Network and FUSE file systems may report a full disk or quota only when
    // the output is closed; the output is then incomplete. A broken join's
    // output is incomplete anyway, and its message says so.
    if (!form.Join.JoinCancelled) {
        platform::FileSystem& files = form.Platform.Files();
        const platform::FileHandle output = form.Join.OutputHandle;
        form.Join.OutputHandle = platform::kInvalidFile;
        if (!files.Close(output)) {
            StopJoin(form, WriteFailureText(files.LastErrorText()));
            return;
        }
    }
    const WideString inputs = std::move(form.Join.ListCopy);
    ReleaseJoin(form);
    EndMessageText(form, form.Join.JoinCancelled);
    form.Platform.ShowMessageBox(AnsiToWide(form.Join.TextBuffer), AnsiToWide("Info"), MessageStyle::Ok);
    if (!form.Join.JoinCancelled)
        StartOutputCheck(form, inputs);
}

void StopJoin(TForm1& form, const WideString& text)
{
    ReleaseJoin(form);
    form.Platform.ShowMessageBox(text, AnsiToWide("Tessaline - Error"), MessageStyle::IconError);
}

WideString WriteFailureText(const std::string& reason)
{
    return AnsiToWide("Joining stopped: cannot write the output file (" + reason +
                      ").\nThe output file is incomplete.");
}

} // namespace tess
