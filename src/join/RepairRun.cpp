#include "join/RepairRun.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "checks/ChecksumNames.h"
#include "common/Messages.h"
#include "common/Quoted.h"
#include "common/Unit3.h"
#include "forms/FormDesign.h"
#include "platform/PathNames.h"
#include "platform/Utf.h"
#include "repair/HexDigests.h"
#include "repair/RecoveryPackets.h"
#include "repair/Repair.h"

namespace tess {

namespace {

constexpr int kPollMs = 10;
// Rebuilt bytes up to this much stay in memory; the rest goes to a file.
constexpr std::uint64_t kRebuiltInMemory = std::uint64_t{64} << 20;

bool IsRecoveryEntry(const CatalogEntry& entry)
{
    return !entry.recoveryFiles.empty();
}

// One listed file, or listed files whose names are the numbers of one set.
bool ListedAreOneSet(platform::CheckCalls& checks, const SetupFacts& facts)
{
    if (facts.entries.size() < 2)
        return true;
    std::vector<WideString> leaves;
    for (const EntryFacts& part : facts.entries)
        leaves.push_back(LeafOf(part.name));
    return FindPartSequence(leaves,
                            [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); })
        .has_value();
}

} // namespace

struct RepairRun::Work {
    platform::FileSystem* files = nullptr;
    platform::CheckCalls* checks = nullptr;
    RecoverySetChoice set;
    WideString output;
    std::vector<EntryFacts> parts;

    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};

    // Open for the task: the recovery files and the parts.
    std::vector<platform::FileHandle> recoveryHandles;
    std::vector<platform::FileHandle> partHandles;
    std::vector<std::uint64_t> partEnds;
    std::optional<repair::BlockDigests> digests;
    repair::RecoveryPackets packets;
    repair::ScanResult scan;
    repair::RebuildPlan plan;
    bool usable = false;
    // After the rebuild.
    std::shared_ptr<RepairedOutput> repaired;
    bool rebuilt = false;

    ~Work()
    {
        for (const auto handle : recoveryHandles)
            files->Close(handle);
        for (const auto handle : partHandles)
            files->Close(handle);
    }

    std::int64_t ReadStream(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
    {
        const auto end = std::upper_bound(partEnds.begin(), partEnds.end(), offset);
        if (end == partEnds.end())
            return 0;
        const std::size_t part = static_cast<std::size_t>(end - partEnds.begin());
        const std::uint64_t start = part == 0 ? 0 : partEnds[part - 1];
        const auto ask =
            static_cast<std::uint32_t>(std::min<std::uint64_t>({count, *end - offset, std::uint64_t{1} << 30}));
        return files->ReadAt(partHandles[part], offset - start, into, ask);
    }

    repair::ReadAt Stream() const
    {
        return [this](std::uint64_t offset, std::uint8_t* into, std::size_t count) {
            return ReadStream(offset, into, count);
        };
    }

    // Reads the set's packets, then scans the parts and plans. Runs on the
    // worker.
    void Scan()
    {
        digests = repair::DigestsFromHex([checks = checks](platform::HashKind kind, std::string_view bytes) {
            return checks->HashBytes(kind, bytes);
        });
        if (!digests)
            return;
        std::vector<repair::PacketFile> packetFiles;
        std::uint64_t packetBytes = 0;
        for (const WideString& name : set.files) {
            const auto size = files->MeasureSize(name);
            const platform::FileHandle handle = size ? files->OpenInput(name) : platform::kInvalidFile;
            if (handle == platform::kInvalidFile)
                continue;
            recoveryHandles.push_back(handle);
            packetFiles.push_back(repair::PacketFile{
                [fs = files, handle](std::uint64_t offset, std::uint8_t* into, std::size_t count) {
                    return fs->ReadAt(handle, offset, into,
                                      static_cast<std::uint32_t>(std::min<std::size_t>(count, 1u << 30)));
                },
                *size});
            packetBytes += *size;
        }
        std::uint64_t streamBytes = 0;
        for (const EntryFacts& part : parts) {
            const platform::FileHandle handle = files->OpenInput(part.name);
            // A part that cannot be read is the size pass's to report.
            if (handle == platform::kInvalidFile || !part.size)
                return;
            partHandles.push_back(handle);
            streamBytes += *part.size;
            partEnds.push_back(streamBytes);
        }
        total = packetBytes + streamBytes;
        packets = repair::ReadRecoveryPackets(packetFiles, *digests, [this](std::uint64_t read) {
            done = read;
            return !stop;
        });
        if (stop || packets.status != repair::PacketsStatus::Done)
            return;
        repair::ScanOptions options;
        options.partEnds = partEnds;
        options.stop = &stop;
        options.progress = [this, packetBytes](std::uint64_t read) {
            done = packetBytes + read;
            return !stop;
        };
        scan = repair::FindSlices(packets.layout, *digests, Stream(), streamBytes, options);
        if (scan.status != repair::ScanStatus::Done)
            return;
        plan = repair::PlanRepair(scan, packets.blocks);
        usable = true;
    }

    // The output: the set's file named like it, or the parts in the list's
    // order with each file of the set in the place of the part of its name
    // and the files no part is before the first part whose name follows.
    // `fromSet` gets the set's files in that order when they alone make it.
    std::vector<OutputPiece> Pieces(platform::CheckCalls& names, SetFilesOutput& fromSet) const
    {
        const auto runs = repair::FileRuns(packets.layout, scan);
        const auto& setFiles = packets.layout.files;
        std::vector<OutputPiece> pieces;
        bool onlySetFiles = true;
        const auto add = [&](std::uint32_t file) {
            fromSet.names.push_back(platform::FromUtf8(setFiles[file].name));
            for (const repair::FileRun& run : runs[file])
                pieces.push_back(OutputPiece{run.length, run.streamOffset, file, run.fileOffset});
        };
        const auto fileNamed = [&](const WideString& leaf) -> std::optional<std::uint32_t> {
            for (std::uint32_t f = 0; f < setFiles.size(); ++f)
                if (names.SameFileName(platform::FromUtf8(setFiles[f].name), leaf))
                    return f;
            return std::nullopt;
        };
        if (set.describesOutput) {
            std::optional<std::uint32_t> file = fileNamed(LeafOf(output));
            if (!file && setFiles.size() == 1)
                file = 0;
            if (file)
                add(*file);
            fromSet.names.clear();
            return pieces;
        }
        std::vector<WideString> setNames;
        for (const repair::SetFile& file : setFiles)
            setNames.push_back(platform::FromUtf8(file.name));
        std::vector<WideString> listedNames;
        std::vector<std::optional<std::uint32_t>> listedAs;
        for (const EntryFacts& part : parts) {
            listedNames.push_back(LeafOf(part.name));
            listedAs.push_back(fileNamed(listedNames.back()));
        }
        const SameName same = [&names](const WideString& a, const WideString& b) { return names.SameFileName(a, b); };
        for (const OutputPlace& place : PlaceSetFiles(setNames, listedNames, listedAs, same)) {
            const std::size_t i = place.index;
            if (!place.listed)
                add(static_cast<std::uint32_t>(i));
            else if (listedAs[i])
                add(*listedAs[i]);
            else {
                pieces.push_back(OutputPiece{*parts[i].size, i == 0 ? 0 : partEnds[i - 1], 0, 0});
                onlySetFiles = false;
            }
        }
        if (onlySetFiles)
            fromSet.index = set.index;
        else
            fromSet.names.clear();
        return pieces;
    }

    // Rebuilds the lost slices into kept bytes, then makes the output of
    // them. Runs on the worker.
    void Rebuild(platform::CheckCalls& names)
    {
        auto kept = std::make_shared<RebuiltBytes>(*files, output, kRebuiltInMemory);
        repair::RebuildOptions options;
        options.stop = &stop;
        options.progress = [this](std::uint64_t summed, std::uint64_t of) {
            total = of;
            done = summed;
            return !stop;
        };
        const repair::RepairOutcome outcome = repair::RebuildLost(
            packets.layout, scan, plan, Stream(), packets.blocks, *digests,
            [&kept](std::uint32_t file, std::uint64_t offset, const std::uint8_t* bytes, std::size_t count) {
                return kept->Keep(file, offset, bytes, count);
            },
            options);
        if (outcome.status != repair::RebuildStatus::Done || !outcome.mismatched.empty())
            return;
        std::vector<WideString> partNames;
        for (const EntryFacts& part : parts)
            partNames.push_back(part.name);
        // The output's reads get handles of their own: these go with the work.
        std::vector<platform::FileHandle> handles;
        for (const EntryFacts& part : parts) {
            handles.push_back(files->OpenInput(part.name));
            if (handles.back() == platform::kInvalidFile) {
                for (const auto handle : handles)
                    files->Close(handle);
                return;
            }
        }
        SetFilesOutput fromSet;
        std::vector<OutputPiece> pieces = Pieces(names, fromSet);
        repaired = std::make_shared<RepairedOutput>(*files, std::move(pieces), std::move(partNames), std::move(handles),
                                                    partEnds, std::move(kept));
        repaired->fromSet = std::move(fromSet);
        rebuilt = true;
    }

    // The parts the lost slices belong to, the first first.
    std::vector<WideString> DamagedParts(platform::CheckCalls& names) const
    {
        std::vector<std::uint32_t> lost = scan.missing;
        std::sort(lost.begin(), lost.end());
        // Each name once, with its place: its number in the listed parts'
        // numbered set, else its place in the list (a part the list lacks
        // after those it holds).
        std::vector<std::pair<WideString, std::uint64_t>> noted;
        const auto note = [&](const WideString& name, std::uint64_t place) {
            if (std::none_of(noted.begin(), noted.end(),
                             [&](const auto& known) { return names.SameFileName(known.first, name); }))
                noted.emplace_back(name, place);
        };
        std::vector<WideString> leaves;
        for (const EntryFacts& part : parts)
            leaves.push_back(LeafOf(part.name));
        const std::optional<PartSequence> sequence =
            leaves.size() >= 2
                ? FindPartSequence(
                      leaves, [&names](const WideString& a, const WideString& b) { return names.SameFileName(a, b); })
                : std::nullopt;
        const auto noteListed = [&](std::size_t part) {
            note(leaves[part], sequence ? sequence->numbers[part] : part);
        };
        if (!set.describesOutput) {
            const auto slices = repair::ListSlices(packets.layout);
            for (const std::uint32_t slice : lost) {
                const WideString name = platform::FromUtf8(packets.layout.files[slices[slice].file].name);
                const auto listed = std::find_if(leaves.begin(), leaves.end(), [&](const WideString& leaf) {
                    return names.SameFileName(leaf, name);
                });
                if (listed != leaves.end())
                    noteListed(static_cast<std::size_t>(listed - leaves.begin()));
                else
                    note(name, UINT64_MAX);
            }
        } else {
            NoteInTheWhole(lost, sequence, noteListed,
                           [&](const WideString& name, std::uint64_t number) { note(name, number); });
        }
        std::stable_sort(noted.begin(), noted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        std::vector<WideString> damaged;
        for (auto& [name, place] : noted)
            damaged.push_back(std::move(name));
        return damaged;
    }

    // Of a set of the whole output: each run of lost slices stands in the
    // stream of the listed parts between the found slices around it. The
    // parts that hold that stretch are damaged (a slice across two parts is
    // taken to be of the one with more of its bytes); where the stretch is
    // shorter than the run, the parts the numbering lacks between its ends
    // are missing.
    void NoteInTheWhole(const std::vector<std::uint32_t>& lost, const std::optional<PartSequence>& sequence,
                        const std::function<void(std::size_t part)>& noteListed,
                        const std::function<void(const WideString& name, std::uint64_t number)>& noteMissing) const
    {
        const auto slices = repair::ListSlices(packets.layout);
        const std::uint64_t streamSize = partEnds.empty() ? 0 : partEnds.back();
        const auto partAt = [&](std::uint64_t offset) {
            const auto end = std::upper_bound(partEnds.begin(), partEnds.end(), offset);
            return end == partEnds.end() ? parts.size() - 1 : static_cast<std::size_t>(end - partEnds.begin());
        };
        // The part that holds most of [from, to) of the stream.
        const auto noteMost = [&](std::uint64_t from, std::uint64_t to) {
            std::size_t part = partAt(from);
            std::uint64_t most = 0;
            for (std::size_t i = part; i < partEnds.size(); ++i) {
                const std::uint64_t start = i == 0 ? 0 : partEnds[i - 1];
                if (start >= to)
                    break;
                const std::uint64_t held = std::min(to, partEnds[i]) - std::max(from, start);
                if (held > most) {
                    most = held;
                    part = i;
                }
            }
            noteListed(part);
        };
        for (std::size_t r = 0; r < lost.size();) {
            std::size_t e = r;
            while (e + 1 < lost.size() && lost[e + 1] == lost[e] + 1)
                ++e;
            const std::uint32_t first = lost[r];
            const std::uint32_t last = lost[e];
            r = e + 1;
            const std::uint64_t fileFrom = slices[first].fileOffset;
            std::optional<std::uint64_t> from;
            std::optional<std::uint64_t> to;
            if (first == 0)
                from = 0;
            else if (scan.found[first - 1])
                from = *scan.found[first - 1] + slices[first - 1].length;
            if (last + 1 == slices.size())
                to = streamSize;
            else if (scan.found[last + 1])
                to = *scan.found[last + 1];
            if (!from || !to || *to < *from || slices[first].file != slices[last].file) {
                // No place in the stream to go by: where the run stands in
                // the output.
                for (std::uint32_t slice = first; slice <= last; ++slice)
                    noteMost(slices[slice].fileOffset, slices[slice].fileOffset + slices[slice].length);
                continue;
            }
            const std::uint64_t runLength = slices[last].fileOffset + slices[last].length - fileFrom;
            // A stretch longer than the run (bytes inserted, or a neighbour
            // found in a part out of order) holds it next to the neighbour
            // in the same part: the one before, unless only the one after
            // is.
            std::uint64_t base = *from;
            if (*to - *from > runLength) {
                const bool beforeHolds = *from > 0 && *from < streamSize && partAt(*from - 1) == partAt(*from);
                const bool afterHolds = *to < streamSize && partAt(*to - 1) == partAt(*to);
                if (afterHolds && !beforeHolds)
                    base = *to - runLength;
            }
            for (std::uint32_t slice = first; slice <= last; ++slice) {
                const std::uint64_t sliceFrom = base + (slices[slice].fileOffset - fileFrom);
                const std::uint64_t sliceTo = std::min(*to, sliceFrom + slices[slice].length);
                if (sliceFrom < sliceTo)
                    noteMost(sliceFrom, sliceTo);
            }
            if (*to - *from >= runLength || !sequence || (*from == 0 && *to == streamSize))
                continue;
            // Bytes the stream lacks: the parts missing between the listed
            // part before the stretch and the one after it.
            std::vector<std::uint64_t> numbers = sequence->numbers;
            std::sort(numbers.begin(), numbers.end());
            const std::uint64_t lowest = std::min<std::uint64_t>(numbers.front(), 1);
            // Past the last listed part the numbering tells no end: the next
            // one is named.
            const std::uint64_t after =
                *to < streamSize ? sequence->numbers[partAt(*to)] : sequence->numbers[partAt(*from - 1)] + 2;
            std::uint64_t count = 0;
            for (std::uint64_t number = *from > 0 ? sequence->numbers[partAt(*from - 1)] + 1 : lowest;
                 number < after && count <= last - first && number != UINT64_MAX; ++number, ++count)
                noteMissing(PartName(*sequence, number), number);
        }
    }
};

std::vector<OutputPlace> PlaceSetFiles(const std::vector<WideString>& setNames,
                                       const std::vector<WideString>& listedNames,
                                       const std::vector<std::optional<std::uint32_t>>& listedAs, const SameName& same)
{
    const std::optional<PartSequence> sequence = setNames.size() >= 2 ? FindPartSequence(setNames, same) : std::nullopt;
    std::vector<bool> placed(setNames.size(), false);
    for (const auto& file : listedAs)
        if (file && *file < placed.size())
            placed[*file] = true;
    // The set lists its files by their ids: those put in one gap go in the
    // order of their numbers, or names.
    std::vector<std::size_t> order(setNames.size());
    for (std::size_t f = 0; f < order.size(); ++f)
        order[f] = f;
    if (sequence)
        order = OrderOfNumbers(*sequence);
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return setNames[a] < setNames[b]; });
    std::vector<OutputPlace> places;
    // Places the unlisted files of the set that come before the listed part
    // `i` (before none: all that are left).
    const auto missingBefore = [&](std::optional<std::size_t> i) {
        for (const std::size_t f : order) {
            if (placed[f])
                continue;
            bool before = !i;
            if (i && sequence) {
                const auto file = listedAs[*i];
                before = file && sequence->numbers[f] < sequence->numbers[*file];
            } else if (i) {
                before = setNames[f] < listedNames[*i];
            }
            if (before) {
                places.push_back(OutputPlace{false, f});
                placed[f] = true;
            }
        }
    };
    for (std::size_t i = 0; i < listedAs.size(); ++i) {
        missingBefore(i);
        places.push_back(OutputPlace{true, i});
    }
    missingBefore(std::nullopt);
    return places;
}

std::optional<RecoverySetChoice> ChooseRecoverySet(platform::CheckCalls& checks, const SetupFacts& facts,
                                                   const WideString& output)
{
    std::optional<RecoverySetChoice> ofParts;
    for (const CatalogEntry& entry : facts.catalog.entries) {
        if (!IsRecoveryEntry(entry))
            continue;
        // The output by its name, or by the name the parts share
        // (video.mkv for video.mkv.001...), wherever it is saved.
        const bool sharedName =
            !facts.entries.empty() && LeafOf(facts.entries.front().name).size() > entry.name.size() &&
            LeafOf(facts.entries.front().name)[entry.name.size()] == u'.' &&
            checks.SameFileName(LeafOf(facts.entries.front().name).substr(0, entry.name.size()), entry.name);
        if (checks.SameFileName(entry.name, LeafOf(output)) || sharedName) {
            // Rebuilt, the output is the set's file alone: a listed file
            // outside the parts' numbered set would be left out of it.
            if (ListedAreOneSet(checks, facts))
                return RecoverySetChoice{entry.file, entry.recoveryFiles, true};
            continue;
        }
        if (ofParts)
            continue;
        for (const EntryFacts& part : facts.entries)
            if (entry.folder == DirectoryOf(part.name) && checks.SameFileName(entry.name, LeafOf(part.name)))
                ofParts = RecoverySetChoice{entry.file, entry.recoveryFiles, false};
    }
    return ofParts;
}

SetupFacts WithoutRecoverySet(const SetupFacts& facts, const RecoverySetChoice& set)
{
    SetupFacts without = facts;
    std::erase_if(without.catalog.entries, [&](const CatalogEntry& entry) {
        return IsRecoveryEntry(entry) && entry.recoveryFiles == set.files;
    });
    return without;
}

RepairRun::RepairRun(platform::Platform& platform, ProgressHost& host, int& gate, const SetupFacts& facts,
                     RecoverySetChoice set, WideString output, Done done)
    : m_platform(platform), m_host(host), m_gate(gate), m_done(std::move(done)), m_work(std::make_shared<Work>()),
      m_worker(platform.CreateWorker())
{
    m_work->files = &platform.Files();
    m_work->checks = &platform.Checks();
    m_work->set = std::move(set);
    m_work->output = std::move(output);
    m_work->parts = facts.entries;
    m_started = platform.Time();
    Open(std::string(form::kPartsCheckHeading));
    m_worker->Start([work = m_work] { work->Scan(); });
    m_timer = platform.CreateTimer([this] { Tick(); });
    m_timer->Start(kPollMs);
}

RepairRun::~RepairRun()
{
    if (m_work)
        m_work->stop = true;
    if (Running())
        End();
}

void RepairRun::Open(const std::string& heading)
{
    m_progress = m_host.CreateProgressWindow(ProgressUse::Verify);
    ProgressWindow& progress = *m_progress;
    progress.ProgressBar1.SetMin(0);
    progress.ProgressBar1.SetMax(1000);
    progress.ProgressBar1.SetPosition(0);
    progress.Label1.SetCaption(AnsiToWide(heading));
    progress.Label2.SetCaption(AnsiToWide("0%"));
    progress.Label4.SetCaption(WideString{});
    m_gate = 1;
    progress.View->Show();
}

void RepairRun::End()
{
    if (m_timer)
        m_timer->Stop();
    m_gate = 0;
    m_host.ProgressWindowClosing();
    m_progress.reset();
}

void RepairRun::Finish(RepairDecision decision, std::shared_ptr<RepairedOutput> output)
{
    // The parts and the recovery files go once the task is over; a task
    // that was stopped keeps them until it has noticed.
    m_work.reset();
    const Done done = m_done;
    done(decision, std::move(output), m_started);
}

void RepairRun::Tick()
{
    // The break question waits for its answer: nothing ends under it.
    if (!Running() || m_progress->BreakQuestionOpen)
        return;
    if (m_progress->CancelRequested) {
        m_work->stop = true;
        End();
        Finish(RepairDecision::Broken);
        return;
    }
    if (!m_worker->WaitIdle(0)) {
        const std::uint64_t total = m_work->total;
        const std::uint64_t done = std::min<std::uint64_t>(m_work->done, total);
        const int permille = total == 0 ? 0 : static_cast<int>(done * 1000 / total);
        m_progress->ProgressBar1.SetPosition(permille);
        m_progress->Label2.SetCaption(AnsiToWide(std::to_string(permille / 10) + "%"));
        return;
    }
    End();
    if (m_rebuilding)
        RebuildFinished();
    else
        ScanFinished();
}

void RepairRun::ScanFinished()
{
    Work& work = *m_work;
    // A set that cannot be read or a part that cannot be scanned leaves the
    // join as it was; the size pass reports a part it cannot read.
    if (!work.usable || work.plan.status == repair::PlanStatus::NothingLost) {
        Finish(RepairDecision::AsListed);
        return;
    }
    platform::CheckCalls& names = m_platform.Checks();
    const std::vector<WideString> damaged = work.DamagedParts(names);
    const WideString first = damaged.empty() ? LeafOf(work.output) : damaged.front();
    const WideString setName = LeafOf(work.set.index);
    const std::string lost = std::to_string(work.plan.lost);
    const std::string held = std::to_string(work.plan.recoveryHeld);
    if (work.plan.status != repair::PlanStatus::Ready) {
        const WideString text =
            Quoted(first) + AnsiToWide(" is damaged, and the recovery files (") + setName +
            AnsiToWide(") cannot rebuild it: " + lost + " blocks are lost, and they hold " + held + ".\nJoin anyway?");
        Finish(AskGoOn(m_platform, text) ? RepairDecision::AsListed : RepairDecision::Back);
        return;
    }
    const WideString opening = damaged.size() > 1
                                   ? Quoted(first) + AnsiToWide(" and " + std::to_string(damaged.size() - 1) +
                                                                " more parts are damaged or missing.")
                                   : Quoted(first) + AnsiToWide(" is damaged.");
    const WideString text = opening + AnsiToWide("\nThe recovery files (") + setName +
                            AnsiToWide(") can rebuild it: " + lost + " of their " + held +
                                       " blocks are needed.\nRebuild it while joining? The parts stay as they are.");
    switch (ShowMessage(m_platform, text, "Tessaline", MessageStyle::YesNoCancel)) {
    case Answer::Yes:
        break;
    case Answer::No:
        Finish(RepairDecision::AsListed);
        return;
    default:
        Finish(RepairDecision::Back);
        return;
    }
    m_rebuilding = true;
    work.done = 0;
    work.total = 0;
    Open("Rebuilding " + lost + " blocks");
    m_worker->Start([work = m_work, &names] { work->Rebuild(names); });
    m_timer->Start(kPollMs);
}

void RepairRun::RebuildFinished()
{
    Work& work = *m_work;
    if (!work.rebuilt) {
        // What could not be rebuilt is joined as listed only if the user
        // says so.
        const WideString text =
            Quoted(LeafOf(work.set.index)) + AnsiToWide(" could not rebuild the parts.\nJoin anyway?");
        Finish(AskGoOn(m_platform, text) ? RepairDecision::AsListed : RepairDecision::Back);
        return;
    }
    Finish(RepairDecision::Repaired, work.repaired);
}

} // namespace tess
