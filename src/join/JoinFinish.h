// The texts of a join that stopped.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace tess {

// A report that the join stopped: `stopped` (no full stop), then that
// nothing was saved and any earlier output is as it was.
WideString NothingSavedText(const WideString& stopped);

// The report of an output that could not be written, flushed or put in
// place, with the system's reason.
WideString WriteFailureText(const std::string& reason);

} // namespace tess
