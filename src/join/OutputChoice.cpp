/*
 * Alternates between the save dialog and the overwrite question until a name is settled or the
 * user cancels. The dialog is held in the Joiner meanwhile and dropped on each way out.
 */
#include "join/OutputChoice.h"

#include "common/DirectoryMemory.h"
#include "common/Messages.h"

namespace tess {

namespace {

// The dialog's own overwrite prompt is off: this question replaces it.
bool ConfirmName(Joiner& joiner, bool& cancelled)
{
    if (!joiner.Platform.Files().CanOpenForReading(joiner.SaveDialog->FileName()))
        return true;
    const int answer =
        ShowMessage(joiner.Platform, "File already exists. Overwrite?", "Tessaline", MessageStyle::YesNoCancel);
    cancelled = answer == Answer::Cancel;
    // Cancel returns true as well, to end the caller's loop; the cancelled flag then tells it from
    // Yes. Only No brings the dialog back.
    return answer != Answer::No;
}

} // namespace

bool ChooseOutput(Joiner& joiner)
{
    joiner.SaveDialog = joiner.Platform.CreateSaveDialog(joiner.MainWindow);
    if (!joiner.OutputDir.empty())
        joiner.SaveDialog->SetInitialDir(joiner.OutputDir);
    bool cancelled = false;
    do {
        if (!joiner.SaveDialog->Execute()) {
            joiner.SaveDialog.reset();
            return false;
        }
    } while (!ConfirmName(joiner, cancelled));
    if (cancelled) {
        joiner.SaveDialog.reset();
        return false;
    }
    // Only a settled name gets this far, so cancelling leaves the earlier path and folder as they
    // were.
    joiner.OutputPath = joiner.SaveDialog->FileName();
    joiner.OutputDir = DirectoryOf(joiner.OutputPath);
    StoreDirectory(joiner.Platform.Settings(), kOutputDirKey, joiner.OutputDir);
    joiner.SaveDialog.reset();
    return true;
}

} // namespace tess
