#include "join/Launch.h"

#include "common/Unit3.h"
#include "join/Join.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess {

void ProgressFormDeleter::operator()(TForm2* form) const
{
    delete form;
}

void LaunchJoin(TForm1& form, WideString listText, std::int32_t chunkSize)
{
    JoinState& join = form.Join;
    join.ChunkSize = chunkSize;
    join.ChunkBuffer = std::make_unique_for_overwrite<char[]>(kLargeChunk);

    join.ProgressOwner.reset(new TForm2(form.Platform, form));
    TForm2& progress = *join.ProgressOwner;
    form.ProgressForm = &progress;
    progress.MainForm = &form;
    progress.Minimized = 0;
    progress.SkipRestore = 0;

    progress.ProgressBar1.SetMax(1000);
    progress.ProgressBar1.SetMin(0);
    progress.ProgressBar1.SetPosition(0);
    progress.Label2.SetCaption(AnsiToWide("0%"));
    progress.Label4.SetCaption(WideString{});

    join.StartTime = form.Platform.Time();
    progress.View->Show();
    progress.Label2.Repaint();
    progress.Label1.Repaint();
    progress.CancelRequested = 0;

    join.ListCopy = std::move(listText);
    join.KernelCopyUnsupported = false;
    join.ListCursor = 0;
    join.FileCounter = 0;
    join.LastRead = 0;
    join.DoneBytes = 0;

    // Only now is the state complete enough for a tick to find.
    form.TickBusy = 0;
    form.Joining = 1;
    join.ActiveProgressForm = &progress;
    join.JoinCancelled = 0;
    if (!join.TimerArmed)
        form.JoinTimer = form.Platform.CreateTimer([&form] { JoinTimerProc(form); });
    join.TimerArmed = 1;
    form.JoinTimer->Start(1);
}

} // namespace tess
