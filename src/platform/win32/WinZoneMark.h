// The mark Windows gives a downloaded file: a Zone.Identifier stream beside
// its data, which says from which zone it came ([ZoneTransfer], ZoneId=3 for
// the internet). SmartScreen and Office warn about files marked so.
#pragma once

#include <optional>
#include <string_view>

#include "platform/win32/WinApi.h"

namespace tess::win32 {

// The zone that a Zone.Identifier stream's text names, if any: the ZoneId
// of its [ZoneTransfer] section.
std::optional<int> ZoneOfMark(std::string_view text);

// The volume of the open file keeps named streams beside a file's data.
bool KeepsStreams(HANDLE file);

} // namespace tess::win32
