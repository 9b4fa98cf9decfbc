// The reports with which "Save As" refuses a join after the output was chosen.
#pragma once

#include "checks/SetupFacts.h"
#include "platform/Platform.h"

namespace tess {

// The message box for an input that cannot be opened, and "log.txt" in the
// current folder with its first line, unless log.txt is a file of the join:
// an entry or the output, by the identities the set-up's pass found.
void ReportUnreadableInput(platform::Platform& platform, const WideString& name, const SetupFacts& facts);

// The output is one of the listed inputs, named by its entry in the list.
void ReportOutputAmongInputs(platform::Platform& platform, const WideString& entry);

} // namespace tess
