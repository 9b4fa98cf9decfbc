// The end of a join, finished, broken by the user, or stopped by an error.
#pragma once

#include <string>

#include "join/Joiner.h"

namespace tess {

// Closes the input, discards an output that was not put in place (a broken
// join's), destroys the progress window, frees the copy buffer and leaves
// the timer idle; then shows the end message with the elapsed time. A
// finished join's output is in place before this is called.
void FinishJoin(Joiner& joiner);

// The same release, then the error report `text`.
void StopJoin(Joiner& joiner, const WideString& text);

// A report that the join stopped: `stopped` (no full stop), then that
// nothing was saved and any earlier output is as it was.
WideString NothingSavedText(const WideString& stopped);

// The report of an output that could not be written, flushed or put in
// place, with the system's reason.
WideString WriteFailureText(const std::string& reason);

} // namespace tess
