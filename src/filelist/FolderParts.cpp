#include "filelist/FolderParts.h"

#include <string_view>

#include "common/ChecksumNames.h"

namespace tess {

namespace {

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EndsWithIgnoringCase(std::u16string_view name, std::u16string_view end)
{
    if (name.size() < end.size())
        return false;
    name.remove_prefix(name.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i)
        if (Lower(name[i]) != end[i])
            return false;
    return true;
}

} // namespace

bool IsChecksumFileName(const WideString& name)
{
    for (const std::u16string_view suffix : kChecksumSuffixes)
        if (EndsWithIgnoringCase(name, suffix))
            return true;
    return name.ends_with(kChecksumListEnding);
}

bool MayBeAPart(const platform::FolderEntry& entry)
{
    return !entry.hidden && !entry.name.starts_with(u'.') && !IsChecksumFileName(entry.name);
}

} // namespace tess
