#include "shell/Unit1.h"

namespace tess {

void TForm1::OnClick() {}

} // namespace tess
