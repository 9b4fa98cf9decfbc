#include "join/JoinFinish.h"

#include "common/Messages.h"
#include "common/Unit3.h"
#include "checks/OutputCheck.h"
#include "common/ListText.h"
#include "join/ProgressTexts.h"

namespace tess {

namespace {

void ReleaseJoin(Joiner& joiner)
{
    JoinState& join = joiner.Join;
    platform::FileSystem& files = joiner.Platform.Files();
    files.Close(join.InputHandle);
    join.InputHandle = platform::kInvalidFile;
    files.Close(join.OutputHandle);
    join.OutputHandle = platform::kInvalidFile;
    joiner.TickBusy = 1;
    joiner.Joining = 0;
    // An idle program has no reason to wake every millisecond.
    if (joiner.JoinTimer)
        joiner.JoinTimer->Stop();
    join.ActiveProgressForm = nullptr;
    joiner.Host.ProgressWindowClosing();
    join.ChunkBuffer.reset();
    join.ListCopy = WideString{};
    // Last: destroying the active progress window activates the main window
    // inside the call, and its handlers must find no join by then.
    join.ProgressOwner.reset();
}

} // namespace

void FinishJoin(Joiner& joiner)
{
    // Network and FUSE file systems may report a full disk or quota only when
    // the output is closed; the output is then incomplete. A broken join's
    // output is incomplete anyway, and its message says so.
    if (!joiner.Join.JoinCancelled) {
        platform::FileSystem& files = joiner.Platform.Files();
        const platform::FileHandle output = joiner.Join.OutputHandle;
        joiner.Join.OutputHandle = platform::kInvalidFile;
        if (!files.Close(output)) {
            StopJoin(joiner, WriteFailureText(files.LastErrorText()));
            return;
        }
    }
    const WideString inputs = std::move(joiner.Join.ListCopy);
    ReleaseJoin(joiner);
    EndMessageText(joiner.Platform, joiner.Join, joiner.Join.JoinCancelled);
    ShowMessage(joiner.Platform, joiner.Join.TextBuffer, "Info", MessageStyle::Ok);
    if (!joiner.Join.JoinCancelled)
        joiner.Check = StartOutputCheck(joiner.Platform, joiner.Host, joiner.Checking, joiner.Facts.catalog,
                                        SplitLines(inputs), joiner.OutputPath,
                                        static_cast<std::uint64_t>(joiner.Join.TotalBytes));
}

void StopJoin(Joiner& joiner, const WideString& text)
{
    ReleaseJoin(joiner);
    ShowMessage(joiner.Platform, text, "Tessaline - Error", MessageStyle::IconError);
}

WideString WriteFailureText(const std::string& reason)
{
    return AnsiToWide("Joining stopped: cannot write the output file (" + reason +
                      ").\nThe output file is incomplete.");
}

} // namespace tess
