#include "shell/Unit1.h"

#include "common/Messages.h"
#include "common/Unit3.h"
#include "shell/AboutText.h"
#include "shell/Unit2.h"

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
      Button6(View->Button6()), ListOwner(platform, *View, [this] { return JoinOwner.Gated(); }),
      JoinOwner(platform, *View, *this)
{
    GiveHint(Button1, "Adds files to the list.");
    GiveHint(Button2, "Saves the files in the list into one file.");
    GiveHint(Button3, "Move the selected file up in the list.");
    GiveHint(Button4, "Move the selected file down in the list.");
    GiveHint(Button5, "Delete selected file in the list.");
    GiveHint(Button6, "Delete all files in the list.");
}

// A progress window destroyed with the join (by the Joiner, which goes
// first) may activate this window, which must then find no join.
TForm1::~TForm1()
{
    ProgressForm = nullptr;
}

void TForm1::FormCloseQuery(bool& canClose)
{
    canClose = !JoinOwner.Gated();
}

void TForm1::FormCanResize(int& /*newWidth*/, int& /*newHeight*/, bool& resize)
{
    resize = !JoinOwner.Gated();
}

void TForm1::OnAbout()
{
    ShowMessage(Platform, AboutText(ConfiguredWebAddress()).c_str(), "About Tessaline", MessageStyle::Ok);
}

void TForm1::OnClick()
{
    ListOwner.Add();
}

void TForm1::OnSaveAs()
{
    JoinOwner.SaveAs();
}

void TForm1::OnUp()
{
    ListOwner.Up();
}

void TForm1::OnDown()
{
    ListOwner.Down();
}

void TForm1::OnDelete()
{
    ListOwner.Delete();
}

void TForm1::OnClearAll()
{
    ListOwner.ClearAll();
}

void TForm1::OnDropFiles(const platform::DroppedItems& items)
{
    ListOwner.Drop(items);
}

void TForm1::AddFileNames(const std::vector<WideString>& names, const std::vector<WideString>& undecodable)
{
    ListOwner.AddFileNames(names, undecodable);
}

void TForm1::AppendBatch(const std::vector<WideString>& batch, const WideString& firstDir)
{
    ListOwner.AppendBatch(batch, firstDir);
}

std::unique_ptr<ProgressWindow> TForm1::CreateProgressWindow(ProgressUse use)
{
    std::unique_ptr<TForm2> progress = use == ProgressUse::Check ? std::make_unique<CheckProgressForm>(Platform, *this)
                                                                 : std::make_unique<TForm2>(Platform, *this);
    ProgressForm = progress.get();
    progress->MainForm = this;
    return progress;
}

void TForm1::ProgressWindowClosing()
{
    ProgressForm = nullptr;
}

void TForm1::FormActivate()
{
    if (JoinOwner.Gated() && ProgressForm)
        ProgressForm->View->BringToTop();
}

void TForm1::FormPaint()
{
    if (!JoinOwner.Gated() || !ProgressForm)
        return;
    TForm2& progress = *ProgressForm;
    if (progress.Minimized && !progress.SkipRestore) {
        progress.View->Show();
        progress.View->PostRestore();
    } else {
        progress.SkipRestore = 0;
    }
}

} // namespace tess
