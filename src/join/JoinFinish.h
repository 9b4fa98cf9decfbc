// The end of a join, finished, broken by the user, or stopped by an error.
#pragma once

#include <string>

#include "join/Joiner.h"

namespace tess {

// Closes both files, destroys the progress window, frees the copy buffer and
// leaves the timer idle; then shows the end message with the elapsed time.
void FinishJoin(Joiner& joiner);

// The same release, then the error report `text`.
void StopJoin(Joiner& joiner, const WideString& text);

// The report of an output that could not be written, with the system's reason.
WideString WriteFailureText(const std::string& reason);

} // namespace tess
