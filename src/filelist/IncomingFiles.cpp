// Files that come in other ways than the Add dialog: named on the command
// line or dropped on the window. Each is added as a confirmed Add adds it; a
// folder stands for the regular files directly inside it, in the order their
// numbers give, since numbered parts are what people join.
#include <algorithm>

#include "common/DirectoryMemory.h"
#include "common/Unit3.h"
#include "filelist/BatchNames.h"
#include "filelist/NaturalOrder.h"
#include "shell/Unit1.h"

namespace tess {

namespace {

struct ExpandedNames {
    std::vector<WideString> files; // in the given order, folders expanded
    std::vector<WideString> missing;
};

ExpandedNames Expand(platform::FileSystem& files, const std::vector<WideString>& names)
{
    ExpandedNames expanded;
    for (const WideString& name : names) {
        // An empty name names no file; the batch skips it as Add does.
        if (name.empty())
            continue;
        switch (files.Status(name).kind) {
        case platform::FileKind::Missing:
            expanded.missing.push_back(name);
            break;
        case platform::FileKind::Directory: {
            // A folder that cannot be read adds nothing.
            std::vector<WideString> inside = files.ListRegularFiles(name).value_or(std::vector<WideString>{});
            std::sort(inside.begin(), inside.end(), NaturalLess);
            expanded.files.insert(expanded.files.end(), inside.begin(), inside.end());
            break;
        }
        default:
            expanded.files.push_back(name);
        }
    }
    return expanded;
}

void ReportNames(platform::Platform& platform, const char* intro, const std::vector<WideString>& names)
{
    if (!names.empty())
        platform.ShowMessageBox(NameListReport(intro, names), AnsiToWide("Tessaline - Error"), MessageStyle::IconError);
}

// Adds the files and folders `names`; `otherAddresses` are dropped items that
// are no local files.
void AddIncoming(TForm1& form, const std::vector<WideString>& names, const std::vector<WideString>& otherAddresses)
{
    if (form.Joining)
        return;
    const ExpandedNames expanded = Expand(form.Platform.Files(), names);
    if (!expanded.files.empty())
        form.AppendBatch(expanded.files, DirectoryOf(expanded.files.front()));
    ReportNames(form.Platform, "These files were not added because they do not exist:\n", expanded.missing);
    ReportNames(form.Platform, "These items were not added because they are not files on this computer:\n",
                otherAddresses);
}

} // namespace

void TForm1::AddFileNames(const std::vector<WideString>& names)
{
    AddIncoming(*this, names, {});
}

void TForm1::OnDropFiles(const platform::DroppedItems& items)
{
    AddIncoming(*this, items.localPaths, items.otherAddresses);
}

} // namespace tess
