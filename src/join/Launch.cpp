// Starts a join whose output is open and whose inputs are measured.
#include "common/Unit3.h"
#include "join/Joiner.h"

namespace tess {

void Joiner::LaunchJoin(WideString listText)
{
    JoinState& join = Join;
    join.ChunkSize = 0;
    join.StepBudgetSeconds = kStepBudgetSeconds;
    join.State = TickState::Probing;
    join.InputsOpened = 0;
    join.InputBytesRead = 0;
    join.ChunkBuffer = std::make_unique_for_overwrite<char[]>(kLargeChunk);

    join.ProgressOwner = m_host.CreateProgressWindow(ProgressUse::Join);
    ProgressWindow& progress = *join.ProgressOwner;
    progress.Minimized = 0;
    progress.SkipRestore = 0;

    progress.ProgressBar1.SetMax(1000);
    progress.ProgressBar1.SetMin(0);
    progress.ProgressBar1.SetPosition(0);
    progress.Label2.SetCaption(AnsiToWide("0%"));
    progress.Label4.SetCaption(WideString{});

    progress.View->Show();
    progress.Label2.Repaint();
    progress.Label1.Repaint();
    progress.CancelRequested = 0;

    join.ListCopy = std::move(listText);
    join.KernelCopyUnsupported = false;
    join.ChunksPerCall = 1;
    join.ListCursor = 0;
    join.FileCounter = 0;
    join.DoneBytes = 0;

    // Only now is the state complete enough for a tick to find.
    TickBusy = 0;
    Joining = 1;
    join.ActiveProgressForm = &progress;
    join.JoinCancelled = 0;
    if (!join.TimerArmed)
        JoinTimer = m_platform.CreateTimer([this] { JoinTimerProc(); });
    join.TimerArmed = 1;
    JoinTimer->Start(1);
    if (!m_taskbar)
        m_taskbar = m_platform.CreateTaskbarProgress(m_mainWindow);
    ReportTaskbar(platform::TaskbarState::Normal);
}

} // namespace tess
