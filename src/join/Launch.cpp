// Starts a join whose output is open and whose inputs are measured.
#include "common/Unit3.h"
#include "join/ChunkWorker.h"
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

    // The probe reads on the worker while the progress window is made; its
    // findings are taken in at the end, when they are back within a tick's
    // wait; else the ticks take them in. A launch that failed part of the
    // way may have left a job out: it is taken back before the list it reads
    // is replaced.
    ChunkWorker& copier = Copier();
    copier.Settle();
    join.ListCopy = std::move(listText);
    copier.HandOutProbe(join.ListCopy);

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
    ProbeStep();
    // The first tick comes once the event loop has dealt with what the
    // launch queued (the progress window's first paint), not a timer period
    // later: it hands out the first step, or takes in the probe's findings.
    // It is a tick like the timer's, so a break question opened meanwhile or
    // an end already reached makes it return at once.
    m_platform.Post([this] { JoinTimerProc(); });
}

} // namespace tess
