#include "shell/Unit1.h"

namespace tess {

void TForm1::OnUp() {}
void TForm1::OnDown() {}
void TForm1::OnDelete() {}
void TForm1::OnClearAll() {}

} // namespace tess
