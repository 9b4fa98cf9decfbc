// Choosing the output file of a join: the save dialog and the overwrite question.
#pragma once

#include "join/Joiner.h"

namespace tess {

// Asks for the output until the user confirms one; then sets OutputPath and
// OutputDir and remembers the folder. False when the user cancelled.
bool ChooseOutput(Joiner& joiner);

} // namespace tess
