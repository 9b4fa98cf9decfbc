#include "shell/Unit2.h"

#include "common/Messages.h"
#include "join/Joiner.h"
#include "shell/Unit1.h"

namespace tess {

TForm2::TForm2(platform::Platform& platform, TForm1& mainForm)
    : ProgressWindow(platform.CreateProgressWindow(*this, *mainForm.View))
{
}

// Ticks of the join wait while the question is open, and the taskbar shows
// the join paused.
bool TForm2::AskBreak()
{
    MainForm->TickBusy = 1;
    BreakQuestionOpen = 1;
    const bool joining = MainForm->Joining != 0;
    if (joining)
        MainForm->JoinOwner.ReportTaskbar(platform::TaskbarState::Paused);
    const bool yes = ShowMessage(MainForm->Platform, "Do you want to break joining?", "Tessaline",
                                 MessageStyle::YesNo) == Answer::Yes;
    if (yes)
        CancelRequested = 1;
    if (joining && MainForm->Joining)
        MainForm->JoinOwner.ReportTaskbar(platform::TaskbarState::Normal);
    BreakQuestionOpen = 0;
    MainForm->TickBusy = 0;
    return yes;
}

void TForm2::OnCancel()
{
    AskBreak();
}

void TForm2::FormCloseQuery(bool& canClose)
{
    canClose = AskBreak();
}

void CheckProgressForm::OnCancel()
{
    CancelRequested = 1;
}

void CheckProgressForm::FormCloseQuery(bool& canClose)
{
    CancelRequested = 1;
    canClose = false;
}

// Acts on real minimise and restore only: minimising this window hides it and
// minimises the main window; the main window's paint brings it back. Where
// the window system tells neither, the compositor keeps the window with the
// main window, and nothing hides it.
void TForm2::FormResize()
{
    if (!MainForm->JoinOwner.Gated() || !View->ReportsMinimize())
        return;
    if (Minimized) {
        if (!View->IsMinimized())
            Minimized = 0;
        return;
    }
    if (!View->IsMinimized())
        return;
    Minimized = 1;
    SkipRestore = 1;
    View->Hide();
    MainForm->View->PostMinimize();
}

} // namespace tess
