// The join: "Save As" prepares it (TForm1::OnSaveAs), the join timer runs it.
#pragma once

namespace tess {

class TForm1;

// One step of the join per call: open the next input, or copy one chunk.
void JoinTimerProc(TForm1& form);

} // namespace tess
