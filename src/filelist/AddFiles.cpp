// "Add": files chosen in the open dialog are appended to the list, and the
// folder of the first one is remembered for the next dialog and the next run.
#include <algorithm>

#include "common/DirectoryMemory.h"
#include "common/Messages.h"
#include "filelist/BatchNames.h"
#include "filelist/FileList.h"
#include "filelist/ListEntries.h"

namespace tess {

namespace {

// Systems before 5.3 return the first chosen file where it belongs last.
bool IsOlderWindows(platform::Platform& platform)
{
    int major = 0;
    int minor = 0;
    if (!platform.GetVersion(major, minor))
        return false;
    return major < 5 || (major == 5 && minor <= 2);
}

// Releases the dialog however the handler ends.
struct DialogRelease {
    std::unique_ptr<platform::OpenDialog>& dialog;
    ~DialogRelease() { dialog.reset(); }
};

} // namespace

void FileList::Add()
{
    if (Joining())
        return;
    const bool olderWindows = IsOlderWindows(Platform);

    OpenDialog = Platform.CreateOpenDialog(MainWindow);
    const DialogRelease release{OpenDialog};
    OpenDialog->SetAllowMultiSelect(true);
    if (!InputDir.empty())
        OpenDialog->SetInitialDir(InputDir);
    if (!OpenDialog->Execute())
        return;

    std::vector<WideString> batch = OpenDialog->Files();
    const std::vector<WideString> undecodable = OpenDialog->Undecodable();
    if (!batch.empty() && !batch.front().empty()) {
        // The folder of the first file as the dialog returned it.
        const WideString firstDir = DirectoryOf(batch.front());
        if (olderWindows)
            std::rotate(batch.begin(), batch.begin() + 1, batch.end());
        AppendBatch(batch, firstDir);
    }
    if (!undecodable.empty())
        ShowMessage(Platform, NameListReport(UndecodableIntro(Platform.NameEncoding()).c_str(), undecodable),
                    "Tessaline - Error", MessageStyle::IconError);
}

void FileList::AppendBatch(const std::vector<WideString>& batch, const WideString& firstDir)
{
    // A folder with a line break in it holds no file that could be added, so
    // it is not worth remembering and the previous folder is kept.
    if (!HasLineBreak(firstDir)) {
        InputDir = firstDir;
        StoreDirectory(Platform.Settings(), kInputDirKey, InputDir);
    }

    const SortedBatch sorted = SortBatch(batch);
    std::vector<WideString> entries = ReadEntries(ListBox1);
    entries.insert(entries.end(), sorted.addable.begin(), sorted.addable.end());
    ListBox1.ReplaceItems(entries);

    if (!sorted.refused.empty())
        ShowMessage(Platform, LineBreakReport(sorted.refused), "Tessaline - Error", MessageStyle::IconError);
}

} // namespace tess
