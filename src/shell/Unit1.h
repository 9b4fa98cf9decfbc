// The main window: its controls, its members and its handlers. The list and
// its edits belong to a FileList, the joins to a Joiner; the window's members
// of theirs name their state, and its handlers forward to them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "filelist/FileList.h"
#include "join/Joiner.h"
#include "platform/Platform.h"

namespace tess {

class TForm2;
class CheckRun;

class TForm1 : public platform::MainWindowEvents, public ProgressHost {
public:
    // Builds the window, gives the buttons their hints and loads the
    // remembered folders.
    explicit TForm1(platform::Platform& platform);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    platform::Platform& Platform;
    std::unique_ptr<platform::MainWindowView> View;

    // Controls of the window.
    platform::ListBox& ListBox1;
    platform::Button& Button1; // "Add"
    platform::Button& Button2; // "Save As"
    platform::Button& Button3; // "Up"
    platform::Button& Button4; // "Down"
    platform::Button& Button5; // "Delete"
    platform::Button& Button6; // "Clear All"

    // The owners of the list and of the joins.
    FileList ListOwner;
    Joiner JoinOwner;

    // The pair of entries that Up or Down exchanges.
    WideString& UpperEntry = ListOwner.UpperEntry;
    WideString& LowerEntry = ListOwner.LowerEntry;
    // The chosen output file.
    WideString& OutputPath = JoinOwner.OutputPath;
    std::unique_ptr<platform::SaveDialog>& SaveDialog = JoinOwner.SaveDialog;
    std::unique_ptr<platform::OpenDialog>& OpenDialog = ListOwner.OpenDialog;
    // The progress window of the current join; valid only while Joining is set.
    TForm2* ProgressForm = nullptr;
    // Remembered folders, empty or ending in a separator.
    WideString& InputDir = ListOwner.InputDir;
    WideString& OutputDir = JoinOwner.OutputDir;
    // While set, JoinTimerProc returns at once.
    int& TickBusy = JoinOwner.TickBusy;
    // A join is running.
    int& Joining = JoinOwner.Joining;

    // The join in progress and the timer that drives it.
    JoinState& Join = JoinOwner.Join;
    std::unique_ptr<platform::Timer>& JoinTimer = JoinOwner.JoinTimer;
    // The check of the last output against its checksum, kept once it ended.
    std::unique_ptr<CheckRun>& Check = JoinOwner.Check;

    // Handlers.
    void OnClick() override; // "Add"
    void OnSaveAs() override;
    void OnUp() override;
    void OnDown() override;
    void OnDelete() override;
    void OnClearAll() override;
    void OnAbout() override;
    void FormCloseQuery(bool& canClose) override;
    void FormCanResize(int& newWidth, int& newHeight, bool& resize) override;
    void FormActivate() override;
    void FormPaint() override;
    void OnDropFiles(const platform::DroppedItems& items) override;

    // Adds files named on the command line as a confirmed Add adds them;
    // `undecodable` are names that are not valid UTF-8, shown with U+FFFD.
    void AddFileNames(const std::vector<WideString>& names, const std::vector<WideString>& undecodable = {});

    // What a confirmed Add does with its batch: remembers `firstDir` as the
    // input folder, appends the names, and refuses those with a line break.
    void AppendBatch(const std::vector<WideString>& batch, const WideString& firstDir);

    // The progress window of a join or a check: a TForm2 of this window.
    std::unique_ptr<ProgressWindow> CreateProgressWindow(ProgressUse use) override;
    void ProgressWindowClosing() override;
};

} // namespace tess
