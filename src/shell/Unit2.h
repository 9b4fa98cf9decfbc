// The progress window's logic: its controls, its flags and its handlers.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace tess {

class TForm1;

class TForm2 : public platform::ProgressWindowEvents {
public:
    TForm2(platform::Platform& platform, TForm1& mainForm);
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    std::unique_ptr<platform::ProgressWindowView> View;

    platform::ProgressBar& ProgressBar1;
    platform::Label& Label1;   // "Joining..."
    platform::Button& Button1; // "Cancel"
    platform::Label& Label2;   // percentage
    platform::Label& Label3;   // "Total progress:"
    platform::Label& Label4;   // time left

    // The main window that launched this window.
    TForm1* MainForm = nullptr;
    // The user has confirmed that the join is to be broken.
    int CancelRequested = 0;
    // During the join this window counts as minimised.
    int Minimized = 0;
    // The next paint of the main window must not restore this window.
    int SkipRestore = 0;

    void OnCancel() override;
    void FormCloseQuery(bool& canClose) override;
    void FormResize() override;

private:
    // Asks whether to break the join; true after "Yes".
    bool AskBreak();
};

} // namespace tess
