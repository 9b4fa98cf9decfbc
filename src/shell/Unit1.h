// The main window's logic: its controls, its members and its handlers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "join/JoinState.h"
#include "platform/Platform.h"

namespace tess {

class TForm2;
class OutputCheck;

class TForm1 : public platform::MainWindowEvents {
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

    // The pair of entries that Up or Down exchanges.
    WideString UpperEntry;
    WideString LowerEntry;
    // The chosen output file.
    WideString OutputPath;
    std::unique_ptr<platform::SaveDialog> SaveDialog;
    std::unique_ptr<platform::OpenDialog> OpenDialog;
    // The progress window of the current join; valid only while Joining is set.
    TForm2* ProgressForm = nullptr;
    // Remembered folders, empty or ending in a separator.
    WideString InputDir;
    WideString OutputDir;
    // While set, JoinTimerProc returns at once.
    int TickBusy = 0;
    // A join is running.
    int Joining = 0;

    // The join in progress and the timer that drives it.
    JoinState Join;
    std::unique_ptr<platform::Timer> JoinTimer;
    // The check of the last output against its checksum, kept once it ended.
    std::unique_ptr<OutputCheck> Check;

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
};

} // namespace tess
