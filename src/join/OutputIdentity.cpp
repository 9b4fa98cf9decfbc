/*
 * Compares the file id of the output with that of each list entry in turn and stops at the first
 * match.
 */
#include "join/OutputIdentity.h"

#include "join/NameExtraction.h"

namespace tess {

std::optional<WideString> EntryThatIsOutput(platform::FileSystem& files, const WideString& output,
                                            const WideString& listText)
{
    const platform::FileStatus target = files.Status(output);
    // A missing output has no id to compare; SaveAs asks again after creating it.
    if (target.kind != platform::FileKind::Regular)
        return std::nullopt;
    std::int32_t cursor = 0;
    std::int32_t length = 0;
    // An empty entry starts with CR, not NUL, so the walk continues past it.
    while (CharAt(listText, cursor) != 0) {
        WideString entry = ExtractName(listText, cursor, length);
        const platform::FileStatus status = files.Status(entry);
        if (status.kind == platform::FileKind::Regular && status.id == target.id)
            return entry;
    }
    return std::nullopt;
}

} // namespace tess
