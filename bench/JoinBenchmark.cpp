// How fast Tessaline joins, measured on the real windows, the real timer and
// real files, side by side with cat on the same files in the same run: on
// Qt's offscreen platform, or on an X display (QT_QPA_PLATFORM=xcb), where
// figures are named xcb_... and a join is timed as its user sees it, from the
// confirmed name to the end box on the screen. As root, --file-systems also
// joins on loop-mounted ext4, XFS and btrfs images, beside cat alone and cat
// followed by `sync` of its output (as durable as the join, which ends once
// its output is on the device), with the blocks the output shares. Prints
// one `name: value unit` line per figure; asserts nothing.
//
// kUsage below says how it is run and what each part measures.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "BenchFiles.h"
#include "BenchPlatform.h"
#include "FileSystemImage.h"
#include "PartsBenchmark.h"
#include "ProcessFigures.h"
#include "SlowDevices.h"
#include "VerifyBenchmark.h"
#include "checks/CheckRun.h"
#include "common/Unit3.h"
#include "platform/posix/DeviceReader.h"
#include "platform/posix/PosixChecks.h"
#include "platform/posix/PosixFiles.h"
#include "platform/qt/LauncherEntryProgress.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess::bench {
namespace {

constexpr const char* kUsage = R"(Usage: tessaline_bench [OPTION]...
Times Tessaline's joins and checks through its real windows, timer and files,
beside cat, rhash and sha256sum on the same files in the same run, and prints
one `name: value unit` line per figure. It asserts nothing.

  --parts LIST        the parts to run, separated by commas (default: all but
                      none): large, fixed, small, ticks, sizepass, verify,
                      verifyparts, verifycounts, afterjoin, slowcalls, idle,
                      slow; "none" runs none of them
  --file-systems      also join on loop-mounted ext4, XFS and btrfs images
                      (root only), beside cat and cat followed by sync
  --size-mib N        each large part's size in MiB (default 512)
  --size-mb N         the same in MB
  --runs N            runs of each measurement, the median shown (default 7)
  --dir FOLDER        where the scratch folder goes (default: the system's
                      temporary folder); it is removed at the end, and when
                      the run is interrupted
  --copy kernel|splice  copy_file_range first, or as an old kernel: splice
  --verify-parts N    verifyparts: N parts (default 8) ...
  --verify-part-mb N  ... of N MB each (default 128), against an .sfv and a
                      SHA256SUMS
  --verify-counts L   verifycounts: which of 10, 1000 and 10000 parts
                      (default: all three)
  --check-mb N        afterjoin: the output's size in MB (default 2000)
  --slow-mb N         slow: MB joined onto and from a FUSE drive (default 200)
  --slow-rate-mb N    slow: the drive's MB a second (default 10)
  --help              this text; nothing is run

verifycounts verifies 10 x 100 MB, 1,000 x 1 MiB and 10,000 x 4 KiB parts
against an .sfv, cached and out of the page cache, beside rhash -c:
verify_vs_rhash_N and cold_verify_vs_rhash_N (rhash's time over ours).
afterjoin joins two parts and times the check of the output against its
.sha256 (the end box to the verdict) beside reading the output back from the
device alone (a file of its size, out of the cache, just before and just
after each check: the mean) and hashing as many bytes in memory alone:
check_after_join_vs_slower_alone (goal <= 1.1), each run printed, after one
join and check that is not counted.
)";

struct Options {
    std::uint64_t partBytes = 512ULL << 20;
    int runs = 7;
    std::string dir;
    std::string parts =
        "large,fixed,small,ticks,sizepass,verify,verifyparts,verifycounts,afterjoin,slowcalls,idle,slow";
    int verifyParts = 8;
    std::uint64_t verifyPartBytes = 128'000'000;
    std::uint64_t checkBytes = 2'000'000'000;
    std::string verifyCounts = "10,1000,10000";
    bool help = false;
    bool fileSystems = false;
    std::string copy = "kernel";
    SlowDeviceOptions slow;
};

// Put before every figure's name: "xcb_" on a real display, a file system's name.
std::string g_prefix;

void Print(const char* name, double value, const char* unit, const char* note = "")
{
    std::printf("%s%s: %.3f %s%s%s\n", g_prefix.c_str(), name, value, unit, *note ? "  " : "", note);
    std::fflush(stdout);
}

struct JoinRun {
    double seconds = 0;                      // the confirmed name to the end box shown
    double saveAsSeconds = 0;                // Save As: set-up, probe and launch
    std::vector<double> ticks;               // seconds each
    std::vector<double> tickFiles, tickCpus; // of each, in file calls; its CPU time
    bool finished = false;                   // ended with "Joining finished"
    // Where the time went: the confirmed name to the first tick; the ticks
    // (but the last) in file calls and in the rest (texts and their paint);
    // paints by the event loop between ticks; waiting for the timer and other
    // events; the start of the last tick to the end box shown.
    double ticksCopyCpu = 0, ticksPaintCpu = 0; // the same two in CPU time
    double toFirstTick = 0, paintBefore = 0, ticksCopy = 0, ticksPaint = 0, paintBetween = 0, otherBetween = 0,
           lastTickToBox = 0;
    // Save As returned to the first tick; the worker's jobs by what the join
    // was doing when each was handed out (the probe, the steps, the end of
    // the output), their time on the worker; the time from hand-out to the
    // worker's start of it, and from its end to the tick that took it in.
    double launchToFirstTick = 0;
    // Save As's passes in the background: their time from call to return,
    // and their tasks' own.
    double backgroundPasses = 0, backgroundTasks = 0;
    double probeJob = 0, stepJobs = 0, endJobs = 0, jobStarts = 0, jobWaits = 0;
    int jobCount = 0;
    std::vector<BenchPlatform::WorkerJob> jobs;
    std::vector<Clock::time_point> tickStarts;
    Clock::time_point start, launched;
};

double Seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// One join through the real main window: Add (the scripted dialog gives
// `inputs`), Save As to `output`, then the event loop until the join ends.
// `afterLaunch` runs once Save As has returned; `onTick` after every event.
JoinRun Join(TForm1& form, BenchPlatform& platform, const std::vector<std::string>& inputs, const std::string& output,
             const std::function<void()>& afterLaunch = {}, const std::function<void()>& whileJoining = {})
{
    platform.filesToAdd.clear();
    for (const auto& input : inputs)
        platform.filesToAdd.push_back(AnsiToWide(input));
    form.OnClearAll();
    form.OnClick();
    platform.outputName = AnsiToWide(output);
    RemoveFile(output);
    platform.tickStarts.clear();
    platform.tickSeconds.clear();
    platform.tickFileSeconds.clear();
    platform.tickCpuSeconds.clear();
    platform.tickFileCpuSeconds.clear();
    platform.tickPaintBefore.clear();
    platform.messages.clear();
    platform.workerJobs.clear();
    platform.backgroundPasses.clear();
    platform.jobLabel = [&form] {
        switch (form.Join.State) {
        case tess::TickState::Probing:
            return std::string("probe");
        case tess::TickState::Committing:
            return std::string("end");
        default:
            return std::string("step");
        }
    };
    auto& app = static_cast<TimingApplication&>(*qApp);
    app.paintSeconds = 0;
    app.counting = true;

    const auto start = Clock::now();
    form.OnSaveAs();
    const auto launched = Clock::now();
    if (afterLaunch) {
        // The probe's findings come in the first ticks; a change of the
        // chunk size waits for them.
        while (form.Joining && form.Join.State == tess::TickState::Probing)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        afterLaunch();
    }
    while (form.Joining) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (whileJoining && form.Joining)
            whileJoining();
    }
    app.counting = false;
    JoinRun run;
    run.seconds = Seconds(platform.boxShown - start);
    run.saveAsSeconds = Seconds(launched - start);
    run.start = start;
    run.launched = launched;
    run.tickStarts = platform.tickStarts;
    run.jobs = platform.workerJobs;
    for (const auto& pass : platform.backgroundPasses) {
        run.backgroundPasses += pass.seconds;
        run.backgroundTasks += pass.taskSeconds;
    }
    for (const auto& job : run.jobs) {
        const double onWorker = Seconds(job.ended - job.begun);
        (job.label == "probe" ? run.probeJob : job.label == "end" ? run.endJobs : run.stepJobs) += onWorker;
        run.jobStarts += Seconds(job.begun - job.handed);
        run.jobWaits += Seconds(job.takenIn - job.ended);
        ++run.jobCount;
    }
    run.ticks = platform.tickSeconds;
    run.tickFiles = platform.tickFileSeconds;
    run.tickCpus = platform.tickCpuSeconds;
    run.finished = !platform.messages.empty() && WideToAnsi(platform.messages.back()).rfind("Joining finished", 0) == 0;
    const std::size_t n = platform.tickStarts.size();
    if (n > 0) {
        run.toFirstTick = Seconds(platform.tickStarts.front() - start);
        run.launchToFirstTick = Seconds(platform.tickStarts.front() - launched);
        run.lastTickToBox = Seconds(platform.boxShown - platform.tickStarts.back());
        double inTicks = 0;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            inTicks += platform.tickSeconds[i];
            run.ticksCopy += platform.tickFileSeconds[i];
            run.ticksCopyCpu += platform.tickFileCpuSeconds[i];
            run.ticksPaintCpu += platform.tickCpuSeconds[i] - platform.tickFileCpuSeconds[i];
        }
        run.ticksPaint = inTicks - run.ticksCopy;
        run.paintBefore = platform.tickPaintBefore.front();
        run.paintBetween = platform.tickPaintBefore.back() - platform.tickPaintBefore.front();
        run.otherBetween =
            Seconds(platform.tickStarts.back() - platform.tickStarts.front()) - inTicks - run.paintBetween;
    }
    return run;
}

// Medians of where the joins' time went, in milliseconds.
void PrintBreakdown(const std::vector<JoinRun>& runs)
{
    auto median = [&](double JoinRun::*field) {
        std::vector<double> values;
        for (const auto& run : runs)
            values.push_back(run.*field * 1000);
        return Median(values);
    };
    Print("name_to_first_tick_ms", median(&JoinRun::toFirstTick), "ms",
          "(set-up, launch, first paint; the probe follows in the ticks)");
    Print("save_as_ms", median(&JoinRun::saveAsSeconds), "ms", "(of which Save As itself)");
    Print("paint_before_first_tick_ms", median(&JoinRun::paintBefore), "ms", "(of which window paints)");
    Print("ticks_copy_ms", median(&JoinRun::ticksCopy), "ms", "(file calls in the ticks)");
    Print("ticks_paint_ms", median(&JoinRun::ticksPaint), "ms", "(the rest of the ticks: texts and their paint)");
    Print("ticks_copy_cpu_ms", median(&JoinRun::ticksCopyCpu), "ms", "(the same in CPU time, without waits for a CPU)");
    Print("ticks_paint_cpu_ms", median(&JoinRun::ticksPaintCpu), "ms",
          "(the same in CPU time, without waits for a CPU)");
    Print("paint_between_ticks_ms", median(&JoinRun::paintBetween), "ms", "(window paints by the event loop)");
    Print("wait_between_ticks_ms", median(&JoinRun::otherBetween), "ms", "(the timer's wait and other events)");
    Print("last_tick_to_end_box_ms", median(&JoinRun::lastTickToBox), "ms", "(finish, end box on the screen)");
    Print("save_as_background_ms", median(&JoinRun::backgroundPasses), "ms",
          "(of Save As, its passes in the background, from call to return)");
    Print("save_as_background_tasks_ms", median(&JoinRun::backgroundTasks), "ms",
          "(the same passes' own work on their threads)");
    Print("save_as_to_first_tick_ms", median(&JoinRun::launchToFirstTick), "ms",
          "(Save As returned to the first tick: paints, the timer's first wait)");
    Print("probe_job_ms", median(&JoinRun::probeJob), "ms", "(the probe's reads on the worker)");
    Print("step_jobs_ms", median(&JoinRun::stepJobs), "ms", "(the steps on the worker)");
    Print("end_jobs_ms", median(&JoinRun::endJobs), "ms", "(the output sealed and put in place, on the worker)");
    Print("job_start_waits_ms", median(&JoinRun::jobStarts), "ms", "(hand-out to the worker's start, all jobs)");
    Print("job_done_waits_ms", median(&JoinRun::jobWaits), "ms",
          "(a job's end on the worker to the tick that took it in, all jobs)");
    std::vector<double> counts;
    for (const auto& run : runs)
        counts.push_back(run.jobCount);
    Print("worker_jobs", Median(counts), "", "(jobs handed to the worker in a join)");
    // One join's jobs in order, from the confirmed name: where each began
    // and ended on the worker, and when a tick took it in.
    if (!runs.empty()) {
        const JoinRun& last = runs.back();
        std::printf("# %sjobs of the last join (ms from the confirmed name: begun-ended, taken in):", g_prefix.c_str());
        auto at = [&](Clock::time_point t) { return Seconds(t - last.start) * 1000; };
        for (const auto& job : last.jobs)
            std::printf(" %s %.2f-%.2f, %.2f;", job.label.c_str(), at(job.begun), at(job.ended), at(job.takenIn));
        std::printf(" end box %.2f\n# %sticks of the last join (ms from the confirmed name): Save As returned %.2f;",
                    last.seconds * 1000, g_prefix.c_str(), at(last.launched));
        for (const auto& tick : last.tickStarts)
            std::printf(" %.2f", at(tick));
        std::printf("\n");
    }
}

double TimerTicksPerSecond(int milliseconds)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    timer.start(1);
    loop.exec();
    return ticks * 1000.0 / milliseconds;
}

double MeanExceptLast(const std::vector<double>& ticks)
{
    if (ticks.size() < 2)
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i)
        sum += ticks[i];
    return sum / static_cast<double>(ticks.size() - 1);
}

struct Comparison {
    std::vector<double> catRates, joinRates, ratios, saveAs, tickShares, newSpace;
    std::vector<double> syncedCatRates, syncedRatios; // cat, then sync of its output
    std::vector<JoinRun> joins;
    double longestTick = 0, longestTickFiles = 0, longestTickCpu = 0;
    bool identical = true;
};

// How the output is compared: `measureSpace` takes the free space around
// each join; `againstSyncedCat` also times cat followed by `sync` of its
// output, a copy as durable as the join's, from a device with nothing left
// to write back.
struct CompareOptions {
    bool measureSpace = false;
    bool againstSyncedCat = false;
};

// Joins `inputs` `runs` times, each time beside cat on the same files, taking
// turns at going first so that neither always meets the other's writeback.
Comparison CompareWithCat(TForm1& form, BenchPlatform& platform, const std::vector<std::string>& inputs,
                          const std::string& catOutput, const std::string& joinOutput, int runs,
                          CompareOptions how = {})
{
    std::uint64_t bytes = 0;
    for (const auto& input : inputs)
        bytes += std::filesystem::file_size(input);
    const double megabytes = static_cast<double>(bytes) / 1e6;
    const std::string folder = std::filesystem::path(joinOutput).parent_path().string();
    enum class Turn { Cat, SyncedCat, Join };
    std::vector<Turn> turns{Turn::Cat, Turn::Join};
    if (how.againstSyncedCat)
        turns.insert(turns.begin() + 1, Turn::SyncedCat);
    // The first join of the process pays for things done once (the first
    // progress window, the copy pipe); it is not counted.
    Join(form, platform, inputs, joinOutput);
    Comparison result;
    for (int run = 0; run < runs; ++run) {
        double catSeconds = 0, syncedCatSeconds = 0;
        JoinRun join;
        for (std::size_t i = 0; i < turns.size(); ++i) {
            const Turn turn = turns[(static_cast<std::size_t>(run) + i) % turns.size()];
            RemoveFile(turn == Turn::Join ? joinOutput : catOutput);
            // Every turn starts with nothing left to write back: the one
            // that met the inputs' writeback, or the last turn's, would
            // seem slower than it is, and with few runs the median with it.
            const std::uint64_t before = FreeBytesAfterSync(folder);
            if (turn == Turn::Cat) {
                catSeconds = TimeCat(inputs, catOutput);
            } else if (turn == Turn::SyncedCat) {
                syncedCatSeconds = TimeCat(inputs, catOutput, CatEnd::Synced);
            } else {
                join = Join(form, platform, inputs, joinOutput);
                if (how.measureSpace)
                    result.newSpace.push_back(static_cast<double>(before) -
                                              static_cast<double>(FreeBytesAfterSync(folder)));
            }
        }
        result.identical = result.identical && join.finished && SameContents(joinOutput, catOutput);
        if (how.againstSyncedCat) {
            std::printf("# run %d: cat %.3f s, cat and sync %.3f s, join %.3f s\n", run + 1, catSeconds,
                        syncedCatSeconds, join.seconds);
            result.syncedCatRates.push_back(megabytes / syncedCatSeconds);
            result.syncedRatios.push_back(syncedCatSeconds / join.seconds);
        } else {
            std::printf("# run %d: cat %.3f s, join %.3f s\n", run + 1, catSeconds, join.seconds);
        }
        result.catRates.push_back(megabytes / catSeconds);
        result.joinRates.push_back(megabytes / join.seconds);
        result.ratios.push_back(catSeconds / join.seconds);
        double tickSum = 0;
        for (std::size_t i = 0; i < join.ticks.size(); ++i) {
            if (join.ticks[i] > result.longestTick) {
                result.longestTick = join.ticks[i];
                result.longestTickFiles = join.tickFiles[i];
                result.longestTickCpu = join.tickCpus[i];
            }
            tickSum += join.ticks[i];
        }
        result.saveAs.push_back(join.saveAsSeconds * 1000);
        result.tickShares.push_back(tickSum / join.seconds * 100);
        result.joins.push_back(join);
    }
    return result;
}

void PrintComparison(const Comparison& c, const char* target)
{
    Print("cat_throughput", Median(c.catRates), "MB/s");
    Print("join_throughput", Median(c.joinRates), "MB/s");
    Print("join_vs_cat", Median(c.ratios), "x", target);
    // The fastest run of each: what each does when nothing else on the machine gets in its way.
    Print("join_vs_cat_best_runs",
          *std::max_element(c.joinRates.begin(), c.joinRates.end()) /
              *std::max_element(c.catRates.begin(), c.catRates.end()),
          "x", "(fastest join against fastest cat)");
    if (!c.syncedRatios.empty()) {
        Print("cat_sync_throughput", Median(c.syncedCatRates), "MB/s", "(cat, then sync of its output)");
        Print("join_vs_cat_sync", Median(c.syncedRatios), "x",
              "(median of the runs' ratios, against cat and sync; target >= 0.9)");
    }
    std::printf("%sjoin_output_identical_to_cat: %s\n", g_prefix.c_str(), c.identical ? "yes" : "NO");
}

std::vector<std::string> MakeInputs(const std::string& dir, const std::string& stem, std::uint64_t size)
{
    std::vector<std::string> inputs;
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(dir + "/" + stem + std::to_string(i) + ".bin");
        MakeFile(inputs.back(), size, 11 + i);
    }
    ReadThrough(inputs);
    return inputs;
}

void LargeJoins(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const std::vector<std::string> inputs = MakeInputs(dir, "large", options.partBytes);
    const std::string catOutput = dir + "/cat.out";
    const std::string joinOutput = dir + "/join.out";
    const Comparison c = CompareWithCat(form, platform, inputs, catOutput, joinOutput, options.runs);
    std::printf("# %d runs of 3 cached inputs of %llu bytes each\n", options.runs,
                static_cast<unsigned long long>(options.partBytes));
    PrintComparison(c, "(median of the runs' ratios, confirmed name to end box)");
    Print("join_chunk_size", form.Join.ChunkSize, "bytes");
    Print("join_save_as_ms", Median(c.saveAs), "ms",
          "(set-up and launch, within the join's time; the probe runs in the first ticks)");
    Print("join_time_in_ticks", Median(c.tickShares), "%", "(the rest is the event loop between ticks and Save As)");
    PrintBreakdown(c.joins);
    Print("longest_tick_ms", c.longestTick * 1000, "ms", "(target <= 25)");
    Print("longest_tick_in_file_calls_ms", c.longestTickFiles * 1000, "ms");
    Print("longest_tick_cpu_ms", c.longestTickCpu * 1000, "ms", "(its CPU time; the rest it waited)");
    Print("peak_rss_mb", static_cast<double>(PeakResidentBytes()) / 1e6, "MB", "(target < 100)");
    for (const auto& input : inputs)
        RemoveFile(input);
    RemoveFile(catOutput);
    RemoveFile(joinOutput);
}

// What a join costs whatever its size: three inputs of 1 MB.
void FixedCost(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const std::vector<std::string> inputs = MakeInputs(dir, "fixed", 1'000'000);
    const std::string output = dir + "/fixed.out";
    Join(form, platform, inputs, output);
    std::vector<JoinRun> joins;
    std::vector<double> costs;
    for (int run = 0; run < std::max(options.runs, 15); ++run) {
        joins.push_back(Join(form, platform, inputs, output));
        costs.push_back(joins.back().seconds * 1000);
    }
    Print("fixed_cost_ms", Median(costs), "ms", "(3 x 1 MB, confirmed name to end box; target <= 30)");
    g_prefix += "fixed_";
    PrintBreakdown(joins);
    g_prefix.resize(g_prefix.size() - 6);
    for (const auto& input : inputs)
        RemoveFile(input);
    RemoveFile(output);
}

// About as many whole MB as the part has MiB, but never a whole number of
// 4 KiB blocks (64 MB is one).
std::uint64_t UnalignedMegabytes(std::uint64_t partBytes)
{
    const std::uint64_t megabytes = std::max<std::uint64_t>(partBytes >> 20, 2);
    return megabytes % 64 == 0 ? megabytes - 1 : megabytes;
}

// Joins block-aligned parts (whole MiB) and unaligned parts (whole MB) on a
// loop-mounted image of each kind of file system.
void FileSystems(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    struct Kind {
        const char* name;
        const char* mkfs;
    };
    const Kind kinds[] = {
        {"ext4", "mkfs.ext4 -q"},
        {"xfs", "mkfs.xfs -q -m reflink=1"},
        {"btrfs", "mkfs.btrfs -q"},
    };
    const std::string outer = g_prefix;
    for (const Kind& kind : kinds) {
        // Three parts and two whole copies of them, with room to spare.
        const std::uint64_t imageBytes = options.partBytes * 3 * 3 + (1ULL << 30);
        FileSystemImage image(dir, kind.name, kind.mkfs, imageBytes);
        if (!image.failure().empty()) {
            std::printf("# %s: skipped (%s)\n", kind.name, image.failure().c_str());
            continue;
        }
        const std::string& mount = image.mountPoint();
        const struct {
            const char* name;
            std::uint64_t size;
        } layouts[] = {
            {"aligned", options.partBytes},
            {"unaligned", UnalignedMegabytes(options.partBytes) * 1'000'000},
        };
        for (const auto& layout : layouts) {
            g_prefix = outer + kind.name + "_" + layout.name + "_";
            const std::vector<std::string> inputs = MakeInputs(mount, layout.name, layout.size);
            const std::string catOutput = mount + "/cat.out";
            const std::string joinOutput = mount + "/join.out";
            const double ticksPerSecond = TimerTicksPerSecond(1000);
            const Comparison c = CompareWithCat(form, platform, inputs, catOutput, joinOutput, options.runs,
                                                {.measureSpace = true, .againstSyncedCat = true});
            std::printf("# %s, %s: %d runs of 3 cached inputs of %llu bytes each\n", kind.name, layout.name,
                        options.runs, static_cast<unsigned long long>(layout.size));
            PrintComparison(c, "(median of the runs' ratios, confirmed name to end box)");
            const Extents joined = ExtentsOf(joinOutput);
            const Extents catted = ExtentsOf(catOutput);
            const double bytes = 3.0 * static_cast<double>(layout.size);
            if (joined.known && joined.fileBytes > 0) {
                Print("shared_share", 100.0 * static_cast<double>(joined.sharedBytes) / joined.fileBytes, "%",
                      "(of the output's extents, shared with the inputs; target >= 99 for aligned parts)");
                Print("cat_shared_share", 100.0 * static_cast<double>(catted.sharedBytes) / catted.fileBytes, "%");
                Print("extents", static_cast<double>(joined.count), "",
                      "(of the output; the three parts' own are at least 3)");
                Print("cat_extents", static_cast<double>(catted.count), "");
            }
            // From the output's own extents: the free space a file system
            // reports may come back only later (XFS frees a removed file's
            // blocks in the background), so that a drop in free space
            // around the join can miss the space it took.
            if (joined.known && joined.fileBytes > 0)
                Print("new_space", 100.0 * static_cast<double>(joined.fileBytes - joined.sharedBytes) / bytes, "%",
                      "(of the output's size, in blocks it shares with no other file)");
            Print("free_space_taken", Median(c.newSpace) / bytes * 100, "%",
                  "(the drop in free space around the join, of its size; late where frees are deferred)");
            // The ticks that copy, one chunk each, at the timer's rate.
            const double ticks = bytes / form.Join.ChunkSize;
            std::vector<double> joinSeconds;
            for (const auto& join : c.joins)
                joinSeconds.push_back(join.seconds);
            Print("timer_ticks_per_s", ticksPerSecond, "ticks/s");
            Print("join_vs_tick_limit", ticks / ticksPerSecond / Median(joinSeconds), "x",
                  "(bytes / chunk size ticks at the timer's rate, against the join's time)");
            PrintBreakdown(c.joins);
            for (const auto& input : inputs)
                RemoveFile(input);
            RemoveFile(catOutput);
            RemoveFile(joinOutput);
        }
    }
    g_prefix = outer;
}

void SmallChunks(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const std::string input = dir + "/small-chunks.bin";
    const std::string output = dir + "/small-chunks.out";
    const std::uint64_t size = 64 * 1'000'000;
    MakeFile(input, size, 5);
    ReadThrough({input});
    std::vector<double> tickRates, rates, ratios;
    for (int run = 0; run < options.runs; ++run) {
        const double ticksPerSecond = TimerTicksPerSecond(1000);
        const JoinRun join = Join(form, platform, {input}, output, [&] { form.Join.ChunkSize = kSmallChunk; });
        const double rate = static_cast<double>(size) / join.seconds;
        tickRates.push_back(ticksPerSecond);
        rates.push_back(rate / 1e6);
        ratios.push_back(rate / (kSmallChunk * ticksPerSecond));
    }
    Print("timer_ticks_per_s", Median(tickRates), "ticks/s");
    Print("small_chunk_rate", Median(rates), "MB/s");
    Print("small_chunk_vs_timer", Median(ratios) * 100, "%", "(of 65,535 bytes x timer_ticks_per_s; target >= 90)");
    RemoveFile(input);
    RemoveFile(output);
}

// Many parts against cat and a sync of its output: the user's wait for a
// join of `count` cached parts of `size` bytes each.
void ManyParts(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir, const char* name,
               int count, std::uint64_t size)
{
    const std::string folder = dir + "/" + name;
    std::filesystem::create_directory(folder);
    std::vector<std::string> inputs;
    for (int i = 0; i < count; ++i) {
        inputs.push_back(folder + "/part" + std::to_string(100'000 + i));
        MakeFile(inputs.back(), size, static_cast<std::uint32_t>(i));
    }
    ReadThrough(inputs);
    CompareOptions how;
    how.againstSyncedCat = true;
    const Comparison c = CompareWithCat(form, platform, inputs, dir + "/" + name + "-cat.out",
                                        dir + "/" + name + "-join.out", options.runs, how);
    std::printf("# %d runs of %d cached inputs of %llu bytes each\n", options.runs, count,
                static_cast<unsigned long long>(size));
    Print((std::string(name) + "_vs_cat_sync").c_str(), Median(c.syncedRatios), "x",
          "(median of the runs' ratios, confirmed name to end box)");
    Print((std::string(name) + "_longest_tick_ms").c_str(), c.longestTick * 1000, "ms");
    std::printf("%s%s_output_identical_to_cat: %s\n", g_prefix.c_str(), name, c.identical ? "yes" : "NO");
    RemoveFile(dir + "/" + name + "-cat.out");
    RemoveFile(dir + "/" + name + "-join.out");
    std::filesystem::remove_all(folder);
}

// An input that cannot be opened for update gets the small chunk: its join
// against the same input's with the chunk the probe chose.
void ReadOnlyParts(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const std::string input = dir + "/readonly.bin";
    const std::string output = dir + "/readonly.out";
    const std::uint64_t size = 1'000'000'000;
    MakeFile(input, size, 7);
    ReadThrough({input});
    Join(form, platform, {input}, output); // the first join pays for things done once
    std::vector<double> ratios, readOnlyRates, longest;
    for (int run = 0; run < options.runs; ++run) {
        const JoinRun writable = Join(form, platform, {input}, output);
        const JoinRun readOnly = Join(form, platform, {input}, output, [&] { form.Join.ChunkSize = kSmallChunk; });
        std::printf("# run %d: writable %.3f s, read-only %.3f s\n", run + 1, writable.seconds, readOnly.seconds);
        ratios.push_back(writable.seconds / readOnly.seconds);
        readOnlyRates.push_back(static_cast<double>(size) / readOnly.seconds / 1e6);
        double tick = 0;
        for (const double t : readOnly.ticks)
            tick = std::max(tick, t);
        longest.push_back(tick * 1000);
    }
    Print("readonly_throughput", Median(readOnlyRates), "MB/s", "(1 GB, 65,535-byte chunks)");
    Print("readonly_vs_writable", Median(ratios), "x", "(target >= 0.9)");
    Print("readonly_longest_tick_ms", *std::max_element(longest.begin(), longest.end()), "ms");
    RemoveFile(input);
    RemoveFile(output);
}

void TicksAgainstListLength(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    std::vector<std::string> three;
    for (int i = 0; i < 3; ++i) {
        three.push_back(dir + "/tiny" + std::to_string(i) + ".bin");
        MakeFile(three.back(), 4096, 40 + i);
    }
    // The same three files, named over and over: only the list's length differs.
    std::vector<std::string> long_list;
    for (int i = 0; i < 20'000; ++i)
        long_list.push_back(three[i % 3]);
    const std::string output = dir + "/ticks.out";
    constexpr std::size_t kTicks = 3000;

    std::vector<double> shortMeans, longMeans, ratios;
    for (int run = 0; run < options.runs; ++run) {
        std::vector<double> shortTicks;
        while (shortTicks.size() < kTicks) {
            const JoinRun join = Join(form, platform, three, output);
            shortTicks.insert(shortTicks.end(), join.ticks.begin(), join.ticks.end() - 1);
        }
        shortTicks.push_back(0); // MeanExceptLast drops it
        const JoinRun longJoin = Join(form, platform, long_list, output, {}, [&] {
            if (platform.tickSeconds.size() >= kTicks)
                form.ProgressForm->CancelRequested = 1;
        });
        const double shortMean = MeanExceptLast(shortTicks);
        const double longMean = MeanExceptLast(longJoin.ticks);
        shortMeans.push_back(shortMean * 1e6);
        longMeans.push_back(longMean * 1e6);
        ratios.push_back(longMean / shortMean);
    }
    Print("tick_mean_3_entries", Median(shortMeans), "us");
    Print("tick_mean_20000_entries", Median(longMeans), "us");
    Print("tick_vs_list_length", Median(ratios), "x", "(target <= 1.1)");
    for (const auto& file : three)
        RemoveFile(file);
    RemoveFile(output);
}

void SizePass(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    std::vector<std::string> inputs;
    for (int i = 0; i < 20'000; ++i) {
        inputs.push_back(dir + "/many-" + std::to_string(i) + ".bin");
        MakeFile(inputs.back(), 16, i);
    }
    const std::string output = dir + "/many.out";
    std::vector<double> passes, setups;
    for (int run = 0; run < options.runs; ++run) {
        platform.measures = 0;
        Clock::time_point launched;
        // The pass ends before the launch; the join's own opens come after.
        Clock::time_point lastMeasure;
        Join(form, platform, inputs, output, [&] {
            launched = Clock::now();
            lastMeasure = platform.lastMeasure;
            form.ProgressForm->CancelRequested = 1; // only Save As is measured here
        });
        passes.push_back(std::chrono::duration<double>(lastMeasure - platform.firstMeasure).count());
        setups.push_back(std::chrono::duration<double>(launched - platform.firstMeasure).count());
    }
    Print("size_pass_20000", Median(passes), "s", "(target < 0.5)");
    Print("size_pass_probe_and_launch_20000", Median(setups), "s");
    for (const auto& input : inputs)
        RemoveFile(input);
    RemoveFile(output);
}

// The verification of parts at 10, 1,000 and 10,000 parts, cached and not,
// against rhash -c on the same .sfv.
void VerifyCounts(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const struct {
        int parts;
        std::uint64_t bytes;
    } shapes[] = {{10, 100'000'000}, {1000, 1 << 20}, {10'000, 4096}};
    const int runs = std::min(options.runs, 5);
    for (const bool cold : {false, true})
        for (const auto& shape : shapes) {
            const std::string count = std::to_string(shape.parts);
            if (("," + options.verifyCounts + ",").find("," + count + ",") == std::string::npos)
                continue;
            const std::string figure = std::string(cold ? "cold_" : "") + "verify_" + count + "_parts";
            const double ratio =
                VerifyParts(form, platform, {shape.parts, shape.bytes, cold}, runs, dir, g_prefix, figure, true);
            const std::string name = std::string(cold ? "cold_" : "") + "verify_vs_rhash_" + count;
            Print(name.c_str(), ratio, "x",
                  "(rhash -c's time over ours, Save As to the end of the verification; "
                  "goal >= 1.0)");
        }
}

// Reads `path` through in 1 MiB reads; the wall time.
double TimeRead(const std::string& path)
{
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return Seconds(Clock::now() - start);
}

// SHA-256, as the program computes it, of `bytes` bytes already in memory;
// the wall time.
double TimeHashInMemory(std::uint64_t bytes)
{
    std::vector<char> block(64 << 20);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 2654435761u) >> 11);
    const auto start = Clock::now();
    const auto digest = posix::MakeDigest(platform::HashKind::Sha256);
    constexpr std::size_t kStep = 1 << 20;
    for (std::uint64_t done = 0; done < bytes;) {
        const auto at = static_cast<std::size_t>(done % block.size());
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(kStep, bytes - done));
        digest->Update(block.data() + at, std::min(step, block.size() - at));
        done += std::min(step, block.size() - at);
    }
    digest->FinishHex();
    return Seconds(Clock::now() - start);
}

// The program's own hash of `path` (SHA-256) from `source`, on its threads
// but with no window; the wall time, or -1 when it gave no digest.
double TimeHashOfFile(const std::string& path, platform::HashSource source)
{
    posix::PosixChecks checks;
    const auto start = Clock::now();
    const auto run = checks.StartHash(AnsiToWide(path), {platform::HashKind::Sha256}, source);
    platform::HashProgress progress = run->Poll();
    while (!progress.finished) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        progress = run->Poll();
    }
    return progress.digests ? Seconds(Clock::now() - start) : -1;
}

// `path` read from the device past the cache, as the check reads it, with
// nothing else done with its bytes; the wall time, or -1 when the file
// system takes no direct reads.
double TimeReadFromDevice(const std::string& path)
{
    const auto start = Clock::now();
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const auto reader = posix::OpenDeviceReader(fd);
    if (!reader)
        return -1;
    std::vector<char> buffer(1 << 20);
    while (reader->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size())) > 0) {
    }
    return Seconds(Clock::now() - start);
}

// The cached pages of `path` dropped at once, as a check that drops them
// before its first read would; the wall time. Dirty pages stay.
double TimeDropCached(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto start = Clock::now();
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const double seconds = Seconds(Clock::now() - start);
    ::close(fd);
    return seconds;
}

// The check after a join: two parts joined into a folder of their own, the
// output's SHA-256 beside the parts. From the end box to the verdict, beside
// reading the output back from the device alone and hashing as many bytes
// in memory alone.
void CheckAfterJoin(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const std::string parts = dir + "/check-parts";
    const std::string out = dir + "/check-out";
    std::filesystem::create_directories(parts);
    std::filesystem::create_directories(out);
    const std::vector<std::string> inputs{parts + "/check.bin.001", parts + "/check.bin.002"};
    MakeFile(inputs[0], options.checkBytes / 2, 21);
    MakeFile(inputs[1], options.checkBytes - options.checkBytes / 2, 22);
    std::string digest;
    if (FILE* pipe = popen(("cat '" + inputs[0] + "' '" + inputs[1] + "' | sha256sum").c_str(), "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, pipe))
            digest.assign(line, 64);
        pclose(pipe);
    }
    if (digest.size() != 64) {
        std::printf("# %scheck_after_join: skipped (sha256sum gave no digest)\n", g_prefix.c_str());
        return;
    }
    if (FILE* sum = std::fopen((parts + "/check.bin.sha256").c_str(), "w")) {
        std::fprintf(sum, "%s  check.bin\n", digest.c_str());
        std::fclose(sum);
    }
    ReadThrough(inputs);
    const std::string output = out + "/check.bin";
    // The output of the run before, kept to be read alone just before the
    // next check: the device's speed swings, so reading alone is taken on
    // either side of each check, on a file of the same size on the same
    // device, each time out of the cache.
    const std::string before = out + "/before.bin";
    std::vector<double> checks, reads, hashes, ratios, strictRatios, outputDrops;
    bool matched = true;
    // A first join and check, not counted, leaves the file read before the
    // first counted check.
    for (int run = 0; run <= options.runs; ++run) {
        double readBefore = 0;
        if (run > 0) {
            DropCached({before});
            readBefore = TimeRead(before);
        }
        const JoinRun join = Join(form, platform, inputs, output);
        const auto joinEnd = platform.boxShown;
        while (form.Check && form.Check->Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const bool match = join.finished && !platform.messages.empty() &&
                           WideToAnsi(platform.messages.back()).rfind("The output matches its checksum", 0) == 0;
        const double check = Seconds(platform.boxShown - joinEnd);
        // What the join left in the cache, and the check did not drop.
        const double drop = TimeDropCached(output);
        DropCached({output});
        const double readAfter = TimeRead(output);
        const double hash = TimeHashInMemory(options.checkBytes);
        std::filesystem::rename(output, before);
        matched = matched && match;
        if (run == 0) {
            std::printf("# not counted: check %.3f s, reading alone after %.3f s, hashing alone %.3f s\n", check,
                        readAfter, hash);
            continue;
        }
        const double read = (readBefore + readAfter) / 2;
        checks.push_back(check);
        outputDrops.push_back(drop);
        reads.push_back(read);
        hashes.push_back(hash);
        ratios.push_back(check / std::max(read, hash));
        strictRatios.push_back(check / std::max(std::min(readBefore, readAfter), hash));
        std::printf("# run %d: check %.3f s, reading alone %.3f s before and %.3f s after, hashing alone %.3f s, "
                    "check over the slower %.3f x (%.3f x with the faster reading)\n",
                    run, check, readBefore, readAfter, hash, ratios.back(), strictRatios.back());
        std::fflush(stdout);
    }
    // Where the check's time goes, on the last output: the program's hash
    // with no window, of the file in the cache (the hand-over between the
    // reading and the hash) and from the device (past the cache), and
    // reading it as the check does with no hash.
    std::vector<double> cachedHashes, deviceHashes, deviceReads;
    for (int run = 0; run < options.runs; ++run) {
        ReadThrough({before});
        cachedHashes.push_back(TimeHashOfFile(before, platform::HashSource::Any));
        deviceHashes.push_back(TimeHashOfFile(before, platform::HashSource::Device));
        deviceReads.push_back(TimeReadFromDevice(before));
    }
    RemoveFile(before);
    Print("hash_of_cached_file_seconds", Median(cachedHashes), "s",
          "(the program's hash with no window, the file in the cache)");
    Print("hash_from_device_seconds", Median(deviceHashes), "s",
          "(the program's hash with no window, from the device, the file also in the cache)");
    Print("read_from_device_seconds", Median(deviceReads), "s",
          "(read past the cache as the check reads, nothing else; -1: no direct reads here)");
    Print("drop_cached_output_seconds", Median(outputDrops), "s",
          "(what the cache held of the output after its check, dropped at once)");
    const std::string size = "(" + std::to_string(options.checkBytes / 1'000'000) + " MB, SHA-256, median of " +
                             std::to_string(options.runs) + ")";
    Print("check_after_join_seconds", Median(checks), "s", size.c_str());
    Print("read_back_alone_seconds", Median(reads), "s",
          "(the output read from the device, nothing else; the mean of just before and just after each check)");
    Print("hash_alone_seconds", Median(hashes), "s", "(as many bytes hashed in memory)");
    Print("check_after_join_vs_slower_alone", Median(ratios), "x",
          matched ? "(each check over the slower of the two in its run; goal <= 1.1)"
                  : "(each check over the slower of the two in its run; goal <= 1.1)  NOT EVERY CHECK MATCHED");
    Print("check_after_join_vs_slower_alone_faster_reading", Median(strictRatios), "x",
          "(the same with the faster of the two readings alone of each run)");
    for (const auto& input : inputs)
        RemoveFile(input);
    RemoveFile(parts + "/check.bin.sha256");
}

void IdleWakeups()
{
    constexpr int kMilliseconds = 5000;
    const std::uint64_t before = ContextSwitches();
    QEventLoop loop;
    QTimer::singleShot(kMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const std::uint64_t after = ContextSwitches();
    Print("idle_wakeups_per_s", static_cast<double>(after - before) * 1000.0 / kMilliseconds, "wakeups/s",
          "(after joins, no join running; target: a few)");
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (!std::strcmp(argv[i], "--file-systems"))
            options.fileSystems = true;
        else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            options.help = true;
        else if (valued && !std::strcmp(argv[i], "--verify-counts"))
            options.verifyCounts = argv[++i];
        else if (valued && !std::strcmp(argv[i], "--check-mb"))
            options.checkBytes = std::stoull(argv[++i]) * 1'000'000;
        else if (valued && !std::strcmp(argv[i], "--size-mb"))
            options.partBytes = std::stoull(argv[++i]) * 1'000'000;
        else if (valued && !std::strcmp(argv[i], "--size-mib"))
            options.partBytes = std::stoull(argv[++i]) << 20;
        else if (valued && !std::strcmp(argv[i], "--runs"))
            options.runs = std::stoi(argv[++i]);
        else if (valued && !std::strcmp(argv[i], "--dir"))
            options.dir = argv[++i];
        else if (valued && !std::strcmp(argv[i], "--parts"))
            options.parts = argv[++i];
        else if (valued && !std::strcmp(argv[i], "--copy"))
            options.copy = argv[++i];
        else if (valued && !std::strcmp(argv[i], "--verify-parts"))
            options.verifyParts = std::stoi(argv[++i]);
        else if (valued && !std::strcmp(argv[i], "--verify-part-mb"))
            options.verifyPartBytes = std::stoull(argv[++i]) * 1'000'000;
        else if (valued && !std::strcmp(argv[i], "--slow-mb"))
            options.slow.joinBytes = std::stoull(argv[++i]) * 1'000'000;
        else if (valued && !std::strcmp(argv[i], "--slow-rate-mb"))
            options.slow.bytesPerSecond = std::stoull(argv[++i]) * 1'000'000;
    }
    return options;
}

bool Wanted(const Options& options, const std::string& part)
{
    std::string list = ",";
    list += options.parts;
    list += ",";
    return list.find("," + part + ",") != std::string::npos;
}

// copy_file_range() refused as an old kernel would: the copy goes through splice().
ssize_t NoRangeCopy(int, loff_t*, int, loff_t*, std::size_t, unsigned)
{
    errno = ENOSYS;
    return -1;
}

} // namespace
} // namespace tess::bench

int main(int argc, char** argv)
{
    using namespace tess::bench;
    OffscreenUnlessChosen();
    const Options options = ParseOptions(argc, argv);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const auto temp = MakeScratchFolder(options.dir, "tessaline-bench");
    RemoveOnInterrupt(temp->path().toStdString());
    tess::qt::NoSessionBusStarted();
    TimingApplication app(argc, argv);
    tess::qt::QtPlatform real;
    std::unique_ptr<tess::posix::PosixFileSystem> spliceOnly;
    if (options.copy == "splice") {
        auto calls = tess::posix::KernelCopyCalls::System();
        calls.copyFileRange = &NoRangeCopy;
        spliceOnly = std::make_unique<tess::posix::PosixFileSystem>(calls);
    }
    BenchPlatform platform(real, spliceOnly.get(), app);
    platform.realBoxes = OnRealDisplay();
    g_prefix = OnRealDisplay() ? "xcb_" : "";
    tess::TForm1 form(platform);
    dynamic_cast<QWidget&>(*form.View).show();
    const std::string dir = temp->path().toStdString();
    std::printf("# folder: %s\n# platform: %s, copy: %s\n", dir.c_str(),
                QGuiApplication::platformName().toUtf8().constData(), options.copy.c_str());

    if (Wanted(options, "large"))
        LargeJoins(form, platform, options, dir);
    if (Wanted(options, "fixed"))
        FixedCost(form, platform, options, dir);
    if (Wanted(options, "small"))
        SmallChunks(form, platform, options, dir);
    if (Wanted(options, "smallparts"))
        ManyParts(form, platform, options, dir, "small", 10'000, 4096);
    if (Wanted(options, "segments"))
        ManyParts(form, platform, options, dir, "segments", 300, 1 << 20);
    if (Wanted(options, "readonly"))
        ReadOnlyParts(form, platform, options, dir);
    if (Wanted(options, "ticks"))
        TicksAgainstListLength(form, platform, options, dir);
    if (Wanted(options, "sizepass"))
        SizePass(form, platform, options, dir);
    // The check after a join, on a 1 GB output.
    if (Wanted(options, "verify"))
        VerifyAgainstSha256sum(form, platform, 1'000'000'000, options.runs, dir, g_prefix);
    if (Wanted(options, "verifyparts"))
        VerifyParts(form, platform, {options.verifyParts, options.verifyPartBytes, false}, options.runs, dir, g_prefix);
    if (Wanted(options, "verifycounts"))
        VerifyCounts(form, platform, options, dir);
    if (Wanted(options, "afterjoin"))
        CheckAfterJoin(form, platform, options, dir);
    if (Wanted(options, "slowcalls"))
        SlowCalls(form, platform, dir, g_prefix);
    if (Wanted(options, "slow"))
        SlowDevices(form, platform, options.slow, dir, g_prefix);
    if (options.fileSystems) {
        if (::geteuid() == 0)
            FileSystems(form, platform, options, dir);
        else
            std::printf("# file systems: skipped (not root: loop-mounting images needs root)\n");
    }
    if (Wanted(options, "idle"))
        IdleWakeups();
    return 0;
}
