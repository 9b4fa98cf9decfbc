// Files hashed in the progress window: all started at once, so that the
// system hashes them two at a time and takes the next as soon as one is
// done, the bar moved from what has been read, Cancel or closing the window
// stops at once. While it runs, its gate holds the
// windows as a join does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ProgressWindow.h"
#include "platform/CheckCalls.h"

namespace tess {

struct HashJob {
    WideString path;
    std::vector<platform::HashKind> kinds;
    std::uint64_t size = 0; // for the bar
    // Empty: the whole file, one digest per kind. Else one digest of the
    // first kind per piece of these lengths, in order.
    std::vector<std::uint64_t> pieces;
    // The check of a join's output reads it back from the device.
    platform::HashSource source = platform::HashSource::Any;
};

// Per job: its digests in the order of its kinds, or nullopt when the file
// could not be read to its end.
using HashResults = std::vector<std::optional<std::vector<std::string>>>;

class CheckRun {
public:
    // Called once, after the window has gone and the gate is open.
    using Done = std::function<void(bool cancelled, HashResults results)>;

    // `heading` is the window's first label (FormDesign.h has them); `use`
    // tells the window how Cancel stops the run.
    CheckRun(platform::Platform& platform, ProgressHost& host, int& gate, ProgressUse use, std::string_view heading,
             std::vector<HashJob> jobs, Done done);
    ~CheckRun();
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;

    bool Running() const { return m_progress != nullptr; }

private:
    void Tick();
    // Drops the hashes in flight (their threads end on their own), the
    // window and the gate.
    void End();

    ProgressHost& m_host;
    int& m_gate;
    std::vector<HashJob> m_jobs;
    Done m_done;
    HashResults m_results;
    std::uint64_t m_total = 0;
    std::uint64_t m_finishedBytes = 0;
    struct InFlight {
        std::size_t job;
        std::unique_ptr<platform::HashRun> run;
    };
    std::vector<InFlight> m_inFlight;
    std::unique_ptr<ProgressWindow> m_progress;
    std::unique_ptr<platform::Timer> m_timer;
};

} // namespace tess
