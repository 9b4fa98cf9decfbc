// Before the save dialog: numbered parts out of order, listed twice, or with
// one missing ask whether to go on.
#pragma once

#include "platform/Platform.h"

namespace tess {

// True when the join goes on: no numbered sequence, a whole one in order, or
// the user's leave. Parts out of order ask first (Yes puts them in order, in
// the list and in `listText`; No keeps the list's order; Cancel stops), then
// a part listed twice, then a missing one.
bool ConfirmNumberedParts(platform::Platform& platform, platform::ListBox& list, WideString& listText);

} // namespace tess
