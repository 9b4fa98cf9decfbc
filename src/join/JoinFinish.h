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

// The report of an output put in place whose new name the system could not
// confirm on the device (the folder's flush failed), with its reason.
WideString NotDurableText(const std::string& reason);

// What the replacement could not keep of the replaced file, said after
// "Joining finished".
WideString NotKeptText(const std::string& what);

// The refusal of an output whose old file another program holds open so
// that it cannot be replaced.
WideString OutputInUseText(const WideString& output);

} // namespace tess
