#include "join/OutputChoice.h"

#include "common/DirectoryMemory.h"
#include "common/Messages.h"
#include "shell/Unit1.h"

namespace tess {

namespace {

// The dialog's own overwrite prompt is off: this question replaces it.
bool ConfirmName(TForm1& form, bool& cancelled)
{
    if (!form.Platform.Files().CanOpenForReading(form.SaveDialog->FileName()))
        return true;
    const int answer =
        ShowMessage(form.Platform, "File already exists. Overwrite?", "Tessaline", MessageStyle::YesNoCancel);
    cancelled = answer == Answer::Cancel;
    return answer != Answer::No;
}

} // namespace

bool ChooseOutput(TForm1& form)
{
    form.SaveDialog = form.Platform.CreateSaveDialog(*form.View);
    if (!form.OutputDir.empty())
        form.SaveDialog->SetInitialDir(form.OutputDir);
    bool cancelled = false;
    do {
        if (!form.SaveDialog->Execute()) {
            form.SaveDialog.reset();
            return false;
        }
    } while (!ConfirmName(form, cancelled));
    if (cancelled) {
        form.SaveDialog.reset();
        return false;
    }
    form.OutputPath = form.SaveDialog->FileName();
    form.OutputDir = DirectoryOf(form.OutputPath);
    StoreDirectory(form.Platform.Settings(), kOutputDirKey, form.OutputDir);
    form.SaveDialog.reset();
    return true;
}

} // namespace tess
