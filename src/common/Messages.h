// Every question and report of the program goes through here: a text and an
// 8-bit caption, widened at the point of use, and one of the four styles.
#pragma once

#include <string_view>

#include "platform/Platform.h"

namespace tess {

int ShowMessage(platform::Platform& platform, std::string_view text, std::string_view caption, int flags);
// For texts that hold names: they are wide already.
int ShowMessage(platform::Platform& platform, const WideString& text, std::string_view caption, int flags);

} // namespace tess
