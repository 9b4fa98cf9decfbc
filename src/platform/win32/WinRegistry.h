// The per-user settings store in the registry under HKEY_CURRENT_USER:
// default (unnamed) REG_SZ values of keys named by their paths.
#pragma once

#include "platform/Platform.h"

namespace tess::win32 {

class WinRegistry : public platform::SettingsStore {
public:
    std::optional<WideString> ReadDefault(const WideString& keyPath) override;
    void WriteDefault(const WideString& keyPath, const WideString& value) override;
};

} // namespace tess::win32
