#include "join/JoinFinish.h"

#include "checks/OutputCheck.h"
#include "common/ListText.h"
#include "common/Messages.h"
#include "common/Unit3.h"
#include "join/ProgressTexts.h"
#include "join/TaskbarReport.h"

namespace tess {

namespace {

void ReleaseJoin(Joiner& joiner)
{
    JoinState& join = joiner.Join;
    platform::FileSystem& files = joiner.Platform.Files();
    files.Close(join.InputHandle);
    join.InputHandle = platform::kInvalidFile;
    // An output still open was not put in place: the join did not finish,
    // and the file of the output's name stays as it was.
    files.DiscardOutput(join.OutputHandle);
    join.OutputHandle = platform::kInvalidFile;
    join.Committing = false;
    joiner.TickBusy = 1;
    joiner.Joining = 0;
    // An idle program has no reason to wake every millisecond.
    if (joiner.JoinTimer)
        joiner.JoinTimer->Stop();
    join.ActiveProgressForm = nullptr;
    joiner.Host.ProgressWindowClosing();
    join.ChunkBuffer.reset();
    join.ListCopy = WideString{};
    join.InputSizes.clear();
    // Last: destroying the active progress window activates the main window
    // inside the call, and its handlers must find no join by then.
    join.ProgressOwner.reset();
}

} // namespace

void FinishJoin(Joiner& joiner)
{
    const WideString inputs = std::move(joiner.Join.ListCopy);
    ReportTaskbar(joiner, platform::TaskbarState::Hidden);
    ReleaseJoin(joiner);
    EndMessageText(joiner.Platform, joiner.Join, joiner.Join.JoinCancelled);
    ShowMessage(joiner.Platform, joiner.Join.TextBuffer, "Info", MessageStyle::Ok);
    if (!joiner.Join.JoinCancelled)
        joiner.Check =
            StartOutputCheck(joiner.Platform, joiner.Host, joiner.Checking, joiner.Facts.catalog, SplitLines(inputs),
                             joiner.OutputPath, static_cast<std::uint64_t>(joiner.Join.TotalBytes));
}

// The taskbar shows the error while its report is open.
void StopJoin(Joiner& joiner, const WideString& text)
{
    ReportTaskbar(joiner, platform::TaskbarState::Error);
    ReleaseJoin(joiner);
    ShowMessage(joiner.Platform, text, "Tessaline - Error", MessageStyle::IconError);
    ReportTaskbar(joiner, platform::TaskbarState::Hidden);
}

WideString NothingSavedText(const WideString& stopped)
{
    return stopped + AnsiToWide(".\nNothing was saved, and any earlier file of that name is unchanged.");
}

WideString WriteFailureText(const std::string& reason)
{
    return NothingSavedText(AnsiToWide("Joining stopped: cannot write the output file (" + reason + ")"));
}

} // namespace tess
