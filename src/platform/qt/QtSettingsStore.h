// The directory memory in the user's configuration folder: an INI file of
// organisation and application "Tessaline". A key path such as
// "Software\Classes\...\opt\dir" becomes the group "Software/Classes/.../opt/dir",
// and its default value the entry "Default" in it.
#pragma once

#include "platform/Platform.h"

namespace tess::qt {

class QtSettingsStore : public platform::SettingsStore {
public:
    std::optional<WideString> ReadDefault(const WideString& keyPath) override;
    void WriteDefault(const WideString& keyPath, const WideString& value) override;
};

} // namespace tess::qt
