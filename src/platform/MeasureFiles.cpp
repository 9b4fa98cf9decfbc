/*
 * Pairs a status taken by name with one taken from an open handle, one name at a time.
 */
#include "platform/MeasureFiles.h"

namespace tess::platform {

std::vector<MeasuredFile> MeasureFilesOneByOne(FileSystem& files, const std::vector<WideString>& names, bool open)
{
    std::vector<MeasuredFile> measured;
    measured.reserve(names.size());
    for (const WideString& name : names) {
        MeasuredFile file{files.Status(name), std::nullopt};
        if (open && file.look.kind == FileKind::Regular) {
            const FileHandle handle = files.OpenInput(name);
            if (handle != kInvalidFile) {
                const FileStatus opened = files.StatusOf(handle);
                // Closed before the kind is tested, so at most one handle is open however long the
                // list.
                files.Close(handle);
                if (opened.kind == FileKind::Regular)
                    file.opened = opened;
            }
        }
        // Added even when the look or open failed, so measured[i] belongs to names[i].
        measured.push_back(file);
    }
    return measured;
}

} // namespace tess::platform
