// Before the save dialog: a list of numbered parts that lacks one asks
// whether to join anyway.
#pragma once

#include "platform/Platform.h"

namespace tess {

// True when the join goes on: no numbered sequence, a whole one, or "Yes".
bool ConfirmNumberedParts(platform::Platform& platform, const WideString& listText);

} // namespace tess
