#include "common/DirectoryMemory.h"

#include "common/Unit3.h"

namespace tess {

WideString LoadDirectory(platform::SettingsStore& settings, const char* keyPath)
{
    return settings.ReadDefault(AnsiToWide(keyPath)).value_or(WideString{});
}

void StoreDirectory(platform::SettingsStore& settings, const char* keyPath, const WideString& dir)
{
    settings.WriteDefault(AnsiToWide(keyPath), dir);
}

} // namespace tess
