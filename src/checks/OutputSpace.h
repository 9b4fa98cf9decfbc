// After the overwrite question, before the output is opened: an output
// volume that cannot hold the join is refused, one short of free space asks.
#pragma once

#include "checks/SetupFacts.h"

namespace tess {

// True when the join goes on. Inputs that cannot be measured are left to the
// size pass, which reports them.
bool ConfirmOutputSpace(platform::Platform& platform, const SetupFacts& facts);

} // namespace tess
