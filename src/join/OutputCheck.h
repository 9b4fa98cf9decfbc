// After "Joining finished" is answered: the output is hashed and compared with
// the checksum found beside its parts. The progress window shows the hash,
// Cancel or closing it stops it, and the main window stays gated as during
// the join until the result is shown.
#pragma once

#include <memory>

#include "join/ChecksumLookup.h"
#include "platform/CheckCalls.h"

namespace tess {

class TForm1;
class TForm2;

class OutputCheck {
public:
    OutputCheck(TForm1& form, FoundChecksum expected);
    ~OutputCheck();
    OutputCheck(const OutputCheck&) = delete;
    OutputCheck& operator=(const OutputCheck&) = delete;

    // True while the hash runs.
    bool Running() const { return m_run != nullptr; }

private:
    void Tick();
    // Releases the hash and the window and ungates the main window.
    void End();

    TForm1& m_form;
    FoundChecksum m_expected;
    std::uint64_t m_size = 0;
    std::unique_ptr<platform::HashRun> m_run;
    std::unique_ptr<TForm2> m_progress;
    std::unique_ptr<platform::Timer> m_timer;
};

// Looks for the checksum of the output just joined from `listText`; when
// there is one, shows the result at once (a size in a .crc file that
// differs) or starts a check.
void StartOutputCheck(TForm1& form, const WideString& listText);

} // namespace tess
