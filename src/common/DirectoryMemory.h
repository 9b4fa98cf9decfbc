// The two remembered folders: where files were last added from, and where the
// last output was saved. Each is a folder with its trailing separator, or empty.
#pragma once

#include "platform/PathNames.h"
#include "platform/Platform.h"

namespace tess {

inline constexpr const char* kInputDirKey =
    "Software\\Classes\\Interface\\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\\opt\\dir";
inline constexpr const char* kOutputDirKey =
    "Software\\Classes\\Interface\\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\\opt\\outputdir";

// The remembered folder, whatever its length; empty when none is stored.
WideString LoadDirectory(platform::SettingsStore& settings, const char* keyPath);
void StoreDirectory(platform::SettingsStore& settings, const char* keyPath, const WideString& dir);

} // namespace tess
