#include "shell/Unit1.h"

#include "common/DirectoryMemory.h"
#include "common/Messages.h"
#include "common/Unit3.h"
#include "join/OutputCheck.h"

namespace tess {

namespace {

void GiveHint(platform::Button& button, const char* hint)
{
    button.SetHint(AnsiToWide(hint));
    button.SetShowHint(true);
}

} // namespace

TForm1::TForm1(platform::Platform& platform)
    : Platform(platform), View(platform.CreateMainWindow(*this)), ListBox1(View->ListBox1()), Button1(View->Button1()),
      Button2(View->Button2()), Button3(View->Button3()), Button4(View->Button4()), Button5(View->Button5()),
      Button6(View->Button6())
{
    GiveHint(Button1, "Adds files to the list.");
    GiveHint(Button2, "Saves the files in the list into one file.");
    GiveHint(Button3, "Move the selected file up in the list.");
    GiveHint(Button4, "Move the selected file down in the list.");
    GiveHint(Button5, "Delete selected file in the list.");
    GiveHint(Button6, "Delete all files in the list.");
    Joining = 0;
    InputDir = LoadDirectory(Platform.Settings(), kInputDirKey);
    OutputDir = LoadDirectory(Platform.Settings(), kOutputDirKey);
    Join.TimerArmed = 0;
    Join.TextBuffer.reserve(400);
}

// The join timer goes before the window it might otherwise tick into. A
// progress window destroyed with the join below may activate this window,
// which must then find no join.
TForm1::~TForm1()
{
    JoinTimer.reset();
    Joining = 0;
    ProgressForm = nullptr;
}

void TForm1::FormCloseQuery(bool& canClose)
{
    canClose = !Joining;
}

void TForm1::FormCanResize(int& /*newWidth*/, int& /*newHeight*/, bool& resize)
{
    resize = !Joining;
}

void TForm1::OnAbout()
{
    ShowMessage(Platform,
                "Tessaline 1.7.1\n"
                "Copyright (c) 2026 The Tessaline developers, MIT License\n"
                "https://tessaline.example/",
                "About Tessaline", MessageStyle::Ok);
}

} // namespace tess
