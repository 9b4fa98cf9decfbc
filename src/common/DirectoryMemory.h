// The two remembered folders: where files were last added from, and where the
// last output was saved. Each is a folder with its trailing separator, or empty.
#pragma once

#include "platform/Platform.h"

namespace tess {

inline constexpr const char* kInputDirKey =
    "Software\\Classes\\Interface\\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\\opt\\dir";
inline constexpr const char* kOutputDirKey =
    "Software\\Classes\\Interface\\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\\opt\\outputdir";

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
// Windows takes the forward slash as a separator too.
inline constexpr const char16_t* kPathSeparators = u"\\/";
#else
inline constexpr char16_t kPathSeparator = u'/';
inline constexpr const char16_t* kPathSeparators = u"/";
#endif

// The remembered folder, whatever its length; empty when none is stored.
WideString LoadDirectory(platform::SettingsStore& settings, const char* keyPath);
void StoreDirectory(platform::SettingsStore& settings, const char* keyPath, const WideString& dir);

// The path up to and including its last separator; empty when it has none.
WideString DirectoryOf(const WideString& path);

} // namespace tess
