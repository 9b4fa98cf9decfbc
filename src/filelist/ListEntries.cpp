/*
 * Copies a list box's entries, item by item, into a vector the caller can change freely.
 */
#include "filelist/ListEntries.h"

namespace tess {

std::vector<WideString> ReadEntries(const platform::ListBox& list)
{
    std::vector<WideString> entries;
    const int count = list.Count();
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.push_back(list.Item(i));
    return entries;
}

} // namespace tess
