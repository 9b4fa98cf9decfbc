// Measuring the inputs of a join before it starts.
#pragma once

#include "join/JoinState.h"

namespace tess {

class TForm1;

// Adds the size of every listed input to Join.TotalBytes. At the first input
// that cannot be measured (missing, unreadable, or no regular file), reports
// it and returns false.
bool MeasureInputs(TForm1& form, const WideString& listText);

} // namespace tess
