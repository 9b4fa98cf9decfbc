// The owner of joins: "Save As" prepares one, the join timer runs it tick by
// tick, and its end releases it. It sees the main window only as the owner of
// the save dialog and the holder of the list, and the progress window only
// through its host.
#pragma once

#include <memory>

#include "checks/SetupFacts.h"
#include "common/ProgressWindow.h"
#include "join/JoinState.h"
#include "platform/Platform.h"

namespace tess {

class CheckRun;

class Joiner {
public:
    // Loads the remembered output folder.
    Joiner(platform::Platform& platform, platform::MainWindowView& mainWindow, ProgressHost& host);
    // The join timer goes before the windows it might otherwise tick into,
    // and the progress window before the state its handlers look at.
    ~Joiner();
    Joiner(const Joiner&) = delete;
    Joiner& operator=(const Joiner&) = delete;

    // "Save As": everything from the button to the first tick of the join.
    // When the parts are verified first, the rest follows their check.
    void SaveAs();
    // True while a join or a check runs: the windows are gated alike.
    bool Gated() const { return Joining || Checking; }
    // One step of the join per call: take in the probe's findings, open the
    // next input, or copy one chunk.
    void JoinTimerProc();

    platform::Platform& Platform;
    platform::MainWindowView& MainWindow;
    ProgressHost& Host;

    // The join in progress and the timer that drives it.
    JoinState Join;
    std::unique_ptr<platform::Timer> JoinTimer;
    // While set, JoinTimerProc returns at once.
    int TickBusy = 0;
    // A join is running.
    int Joining = 0;
    // A check runs: a pass of Save As away from the windows, the parts'
    // verification, or the check of the output.
    int Checking = 0;
    // The chosen output file.
    WideString OutputPath;
    // The remembered output folder, empty or ending in a separator.
    WideString OutputDir;
    // The dialog of the current "Save As".
    std::unique_ptr<platform::SaveDialog> SaveDialog;
    // The join's progress on the taskbar button or launcher entry, from the
    // first launch on, and what it shows: the state and the bar's position
    // in thousandths, as the progress bar has it.
    std::unique_ptr<platform::TaskbarProgress> Taskbar;
    platform::TaskbarState TaskbarShown = platform::TaskbarState::Hidden;
    int TaskbarPermille = -1;
    // What Save As found of the current join's files, the checksums beside
    // its parts among them.
    SetupFacts Facts;
    // The verification of the parts, and the check of the last output
    // against its checksum; each kept once it ended.
    std::unique_ptr<CheckRun> PartsVerification;
    std::unique_ptr<CheckRun> Check;

private:
    // Save As from the opening of the output on.
    void OpenAndLaunch(WideString listText);
};

} // namespace tess
