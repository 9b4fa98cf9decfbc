// The text of the About box: the version, the notice of rights and, when the
// build was given one, the program's web address. No address is made up.
#pragma once

#include <string>

namespace tess {

// `webAddress` empty: two lines, no address.
std::string AboutText(const std::string& webAddress);

// The address the build was configured with (cmake -DTESS_WEB_ADDRESS=...),
// or empty.
const char* ConfiguredWebAddress();

} // namespace tess
