#include "filelist/FolderParts.h"

#include "checks/ChecksumNames.h"

namespace tess {

bool IsChecksumFileName(const WideString& name)
{
    return ReadChecksumFileName(name).has_value();
}

bool MayBeAPart(const platform::FolderEntry& entry)
{
    return !entry.hidden && !entry.name.starts_with(u'.') && !IsSystemFileName(entry.name) &&
           !IsRecoveryFileName(entry.name) && !IsChecksumFileName(entry.name);
}

} // namespace tess
