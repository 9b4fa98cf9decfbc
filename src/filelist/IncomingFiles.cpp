// Files that come in other ways than the Add dialog: named on the command
// line or dropped on the window. Each is added as a confirmed Add adds it; a
// folder stands for the regular files directly inside it that may be parts,
// in the order their numbers give, since numbered parts are what people join.
#include <algorithm>

#include "common/DirectoryMemory.h"
#include "common/Messages.h"
#include "filelist/BatchNames.h"
#include "filelist/FileList.h"
#include "filelist/FolderParts.h"
#include "filelist/NaturalOrder.h"

namespace tess {

namespace {

struct ExpandedNames {
    std::vector<WideString> files; // in the given order, folders expanded
    std::vector<WideString> missing;
    std::vector<WideString> undecodable; // in folders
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
            std::vector<WideString> inside;
            std::vector<WideString> undecodable;
            for (const platform::FolderEntry& entry :
                 files.ListRegularFiles(name).value_or(std::vector<platform::FolderEntry>{})) {
                if (MayBeAPart(entry))
                    (entry.undecodable ? undecodable : inside).push_back(entry.path);
            }
            std::sort(inside.begin(), inside.end(), NaturalLess);
            std::sort(undecodable.begin(), undecodable.end(), NaturalLess);
            expanded.files.insert(expanded.files.end(), inside.begin(), inside.end());
            expanded.undecodable.insert(expanded.undecodable.end(), undecodable.begin(), undecodable.end());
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
        ShowMessage(platform, NameListReport(intro, names), "Tessaline - Error", MessageStyle::IconError);
}

// Adds the local files and folders of `items` and reports the rest.
void AddIncoming(FileList& list, const platform::DroppedItems& items)
{
    if (list.Joining())
        return;
    ExpandedNames expanded = Expand(list.Platform.Files(), items.localPaths);
    if (!expanded.files.empty())
        list.AppendBatch(expanded.files, DirectoryOf(expanded.files.front()));
    ReportNames(list.Platform, "These files were not added because they do not exist:\n", expanded.missing);
    expanded.undecodable.insert(expanded.undecodable.begin(), items.undecodable.begin(), items.undecodable.end());
    ReportNames(list.Platform, UndecodableIntro(list.Platform.NameEncoding()).c_str(), expanded.undecodable);
    ReportNames(list.Platform, "These items were not added because they are not files on this computer:\n",
                items.otherAddresses);
}

} // namespace

void FileList::AddFileNames(const std::vector<WideString>& names, const std::vector<WideString>& undecodable)
{
    AddIncoming(*this, {names, {}, undecodable});
}

void FileList::Drop(const platform::DroppedItems& items)
{
    AddIncoming(*this, items);
}

} // namespace tess
