#include "join/Join.h"
#include "shell/Unit1.h"

namespace tess {

void TForm1::OnSaveAs() {}

void JoinTimerProc(TForm1& /*form*/) {}

} // namespace tess
