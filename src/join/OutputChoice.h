// Choosing the output file of a join: the save dialog and the overwrite question.
#pragma once

namespace tess {

class TForm1;

// Asks for the output until the user confirms one; then sets OutputPath and
// OutputDir and remembers the folder. False when the user cancelled.
bool ChooseOutput(TForm1& form);

} // namespace tess
