// After "Joining finished" is answered: the output is hashed and compared with
// the checksum found beside its parts. The progress window shows the hash,
// Cancel or closing it stops it, and the main window stays gated as during
// the join until the result is shown.
#pragma once

#include <memory>

#include "join/ChecksumLookup.h"
#include "join/Joiner.h"
#include "platform/CheckCalls.h"

namespace tess {

class OutputCheck {
public:
    OutputCheck(Joiner& joiner, FoundChecksum expected);
    ~OutputCheck();
    OutputCheck(const OutputCheck&) = delete;
    OutputCheck& operator=(const OutputCheck&) = delete;

    // True while the hash runs.
    bool Running() const { return m_run != nullptr; }

private:
    void Tick();
    // Releases the hash and the window and ungates the main window.
    void End();

    Joiner& m_joiner;
    FoundChecksum m_expected;
    std::uint64_t m_size = 0;
    std::unique_ptr<platform::HashRun> m_run;
    std::unique_ptr<ProgressWindow> m_progress;
    std::unique_ptr<platform::Timer> m_timer;
};

// Looks for the checksum of the output just joined from `listText`; when
// there is one, shows the result at once (a size in a .crc file that
// differs) or starts a check.
void StartOutputCheck(Joiner& joiner, const WideString& listText);

} // namespace tess
