// The owner of joins: "Save As" prepares one, the join timer runs it tick by
// tick, and its end releases it. It sees the main window only as the owner of
// the save dialog and the holder of the list, and the progress window only
// through its host.
//
// This header is the map of a join: each step is a member, defined in the
// file named above its group.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "checks/OutputCheck.h"
#include "checks/SetQuestions.h"
#include "checks/SetupFacts.h"
#include "common/ProgressWindow.h"
#include "join/JoinState.h"
#include "platform/Platform.h"

namespace tess {

class CheckRun;
class ChunkWorker;
struct FinishedChunk;
class RepairRun;
class RepairedOutput;
struct RecoverySetChoice;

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
    // One tick of the join per call: take in the probe's findings, or hand
    // out or take in a step (inputs opened, copied and closed on the worker
    // for its time budget), or the commit.
    void JoinTimerProc();
    // TaskbarReport.cpp: shows the join's progress so far on the taskbar
    // button or launcher entry in `state`; Hidden clears it. Does nothing
    // before the first launch.
    void ReportTaskbar(platform::TaskbarState state);

    // The state the main window, its progress window and the tests read.

    // The join in progress and the timer that drives it.
    JoinState Join;
    std::unique_ptr<platform::Timer> JoinTimer;
    // While set, JoinTimerProc returns at once.
    int TickBusy = 0;
    // A join is running.
    int Joining = 0;
    // A check runs: a pass of Save As in the background, the parts'
    // verification, or the check of the output.
    int Checking = 0;
    // The chosen output file.
    WideString OutputPath;
    // The remembered output folder, empty or ending in a separator.
    WideString OutputDir;
    // The dialog of the current "Save As".
    std::unique_ptr<platform::SaveDialog> SaveDialog;
    // The verification of the parts, and the check of the last output
    // against its checksum; each kept once it ended.
    std::unique_ptr<CheckRun> PartsVerification;
    std::unique_ptr<CheckRun> Check;
    // The scan of the parts for a recovery set's slices and their
    // rebuilding, kept once it ended.
    std::unique_ptr<RepairRun> Repair;

private:
    // JoinSetup.cpp: Save As from the opening of the output on; with
    // `repaired`, the join writes it in place of the listed parts.
    void OpenAndLaunch(WideString listText, std::shared_ptr<RepairedOutput> repaired = nullptr);
    // After the parts' check: the scan for the slices of `set`, and the
    // rebuilding when the user wants it; then the join.
    void StartRepair(WideString listText, const RecoverySetChoice& set);
    // The end box of a join broken while its parts, verified since `start`,
    // were being read.
    void ReportBrokenVerification(double start);
    // Refuses an output that is one of the inputs, before it is opened.
    bool RefuseOutputAmongInputs(const platform::FileStatus& output);
    // The new output goes again; the file it would have replaced was never
    // touched.
    void DiscardOutput();
    // Runs `task` in the background behind the check's gate.
    void InBackground(const std::function<void()>& task);

    // OutputChoice.cpp: asks for the output until the user confirms one,
    // offering the proposal's name; then sets OutputPath and OutputDir and
    // remembers the folder. False when the user cancelled.
    bool ChooseOutput(const OutputProposal& proposal);
    // The overwrite question for the dialog's name; false asks again.
    bool ConfirmName(bool& cancelled);

    // Launch.cpp: starts a join whose output is open and whose inputs are
    // measured: the copy buffer, the progress window, the starting state and
    // the join timer. `listText` becomes the join's own copy of the list; the
    // chunk size and the start time come with the probe's findings.
    void LaunchJoin(WideString listText);

    // JoinTick.cpp: the steps of a tick. Those that return bool return false
    // when the join ended.
    ChunkWorker& Copier();
    // Takes in the probe's findings once they are back.
    void ProbeStep();
    // Hands out the next step, or takes in the one that finished: inputs
    // opened, copied and closed, and the output committed after the last.
    bool CopyStep();
    // Counts the bytes of a step or a chunk and shows them; ends the join on
    // a break or a failed write. The `last` bytes of the output, when neither
    // ends it, first hand the output out to be sealed. False when the join
    // ended.
    bool TakeInChunk(std::uint64_t count, const std::optional<std::string>& writeFailure, bool last);
    // CopyStep for a join with rebuilt bytes, which reads the output's
    // pieces instead of one input after another.
    bool RepairedStep();
    // Hands the output to the worker to be flushed and closed.
    void SealOutput();
    // Takes in the output once it is in place, and ends the join.
    bool CommitStep();

    // JoinFinish.cpp: closes the input, discards an output that was not put
    // in place (a broken join's), destroys the progress window, frees the
    // copy buffer and leaves the timer idle; then shows the end message with
    // the elapsed time. A finished join's output is in place before this.
    void FinishJoin();
    // The same release, then the error report `text`.
    void StopJoin(const WideString& text);
    // The end, `text` saying how, told outside the windows too when the join
    // took longer than kNoticeAfterSeconds (`elapsed`, a fraction of a day)
    // and no window of the program was active at its end (`unseen`).
    void NoticeEnd(bool unseen, double elapsed, const WideString& text);
    static constexpr long long kNoticeAfterSeconds = 5;
    void ReleaseJoin();

    platform::Platform& m_platform;
    platform::MainWindowView& m_mainWindow;
    ProgressHost& m_host;
    // What Save As found of the current join's files, the checksums beside
    // its parts among them.
    SetupFacts m_facts;
    // Of a set of the parts that let the join go on as listed: the set's
    // files the output is made of, for its check (RepairedOutput has the
    // repaired output's own).
    SetFilesOutput m_fromSet;
    // The join's progress on the taskbar button or launcher entry, from the
    // first launch on, and what it shows: the state and the bar's position
    // in thousandths, as the progress bar has it.
    std::unique_ptr<platform::TaskbarProgress> m_taskbar;
    platform::TaskbarState m_taskbarShown = platform::TaskbarState::Hidden;
    int m_taskbarPermille = -1;
};

} // namespace tess
