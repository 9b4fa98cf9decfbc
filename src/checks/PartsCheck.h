// Before the output is opened: the listed parts that a checksum file beside
// them names are verified, and parts it names that the list lacks are asked
// about.
#pragma once

#include <functional>
#include <memory>

#include "checks/CheckRun.h"
#include "checks/SetupFacts.h"

namespace tess {

// Asks about each part of the listed parts' set that a checksum file names
// but the list lacks; true when the join goes on.
bool ConfirmNamedParts(platform::Platform& platform, const SetupFacts& facts);

// Starts verifying the parts that checksums describe; `goOn` learns, once
// the verification and its questions are over, whether the join goes on.
// Null, with nothing asked, when no checksum describes a listed part.
std::unique_ptr<CheckRun> StartPartsCheck(platform::Platform& platform, ProgressHost& host, int& gate,
                                          const SetupFacts& facts, std::function<void(bool)> goOn);

} // namespace tess
