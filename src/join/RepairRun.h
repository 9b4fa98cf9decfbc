// Rebuilding damaged or missing parts from a recovery set while joining.
// After the parts' check, the listed parts are scanned for the set's slices
// in the progress window; when some are lost, the user is asked whether to
// rebuild them, and the rebuilding runs in the progress window too. Both run
// on a worker, in the background, and Cancel asks the break question as
// during the verification. The join then writes the parts and the rebuilt
// bytes in their places (RepairedOutput.h); the parts are only read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "checks/PartSequence.h"
#include "checks/SetupFacts.h"
#include "common/ProgressWindow.h"
#include "join/RepairedOutput.h"

namespace tess {

// A recovery set beside the parts that the join can be rebuilt from.
struct RecoverySetChoice {
    // The set as the user knows it (its index, or a volume without one),
    // and all its files.
    WideString index;
    std::vector<WideString> files;
    // The set describes the whole output (by the output's name); else it
    // describes the parts themselves.
    bool describesOutput = false;
};

// The recovery set that describes the output by its name, or else one that
// describes listed parts; nullopt when there is none.
std::optional<RecoverySetChoice> ChooseRecoverySet(platform::CheckCalls& checks, const SetupFacts& facts,
                                                   const WideString& output);

// `facts` without the entries of `set`: the scan verifies what it
// describes, and its own questions replace the checksum questions there.
SetupFacts WithoutRecoverySet(const SetupFacts& facts, const RecoverySetChoice& set);

// One place in the output of a set of the parts: the listed part `index`, or
// the file `index` of the set.
struct OutputPlace {
    bool listed = false;
    std::size_t index = 0;
    bool operator==(const OutputPlace&) const = default;
};

// The order of the output when the set describes the parts: the listed
// parts in the list's order (`listedAs`: which file of the set each is, if
// any), and each file of the set that no part is listed as put before the
// first listed file of the set with a higher number, or after them all. The
// numbers are those of the set's numbered names (p.9 before p.10); names
// that are no numbered set are compared as they are, against every listed
// name.
std::vector<OutputPlace> PlaceSetFiles(const std::vector<WideString>& setNames,
                                       const std::vector<WideString>& listedNames,
                                       const std::vector<std::optional<std::uint32_t>>& listedAs, const SameName& same);

// How the repair's part of Save As ended: join the parts as listed, join
// with the rebuilt bytes (the output is given), go back to the list, or the
// user broke it, which ends the join it began.
enum class RepairDecision { AsListed, Repaired, Back, Broken };

class RepairRun {
public:
    // Called once, with the window gone and the gate open; `started` is the
    // time of day at which the scan began.
    using Done = std::function<void(RepairDecision decision, std::shared_ptr<RepairedOutput> output, double started)>;

    // Starts the scan of the listed parts of `facts` for the slices of `set`;
    // the rebuilt bytes, when there are many, go to a new file beside
    // `output`.
    RepairRun(platform::Platform& platform, ProgressHost& host, int& gate, const SetupFacts& facts,
              RecoverySetChoice set, WideString output, Done done);
    ~RepairRun();
    RepairRun(const RepairRun&) = delete;
    RepairRun& operator=(const RepairRun&) = delete;

    bool Running() const { return m_progress != nullptr; }

    // What the task on the worker shares with the windows' thread.
    struct Work;

private:
    void Open(const std::string& heading);
    void Tick();
    void ScanFinished();
    void RebuildFinished();
    void End();
    void Finish(RepairDecision decision, std::shared_ptr<RepairedOutput> output = nullptr);

    platform::Platform& m_platform;
    ProgressHost& m_host;
    int& m_gate;
    Done m_done;
    double m_started = 0;
    bool m_rebuilding = false;
    std::shared_ptr<Work> m_work;
    std::unique_ptr<ProgressWindow> m_progress;
    std::unique_ptr<platform::Timer> m_timer;
    // Last: it goes first, waiting for its task, which a stop ends at once.
    std::unique_ptr<platform::Worker> m_worker;
};

} // namespace tess
