// How fast Tessaline joins, measured on the real windows (offscreen), the real
// timer and real files, side by side with cat on the same files in the same
// run. Prints one `name: value unit` line per figure; asserts nothing.
//
//   tessaline_bench [--size-mb N] [--runs N] [--dir FOLDER]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "BenchFiles.h"
#include "BenchPlatform.h"
#include "ProcessFigures.h"
#include "common/Unit3.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::uint64_t sizeMb = 300;
    int runs = 7;
    std::string dir;
};

void Print(const char* name, double value, const char* unit, const char* note = "")
{
    std::printf("%s: %.3f %s%s%s\n", name, value, unit, *note ? "  " : "", note);
    std::fflush(stdout);
}

struct JoinRun {
    double seconds = 0;
    double saveAsSeconds = 0;  // Save As: set-up, probe and launch
    std::vector<double> ticks; // seconds each
    bool finished = false;     // ended with "Joining finished"
};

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
    platform.tickSeconds.clear();
    platform.messages.clear();

    const auto start = Clock::now();
    form.OnSaveAs();
    const auto launched = Clock::now();
    if (afterLaunch)
        afterLaunch();
    while (form.Joining) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (whileJoining && form.Joining)
            whileJoining();
    }
    JoinRun run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.saveAsSeconds = std::chrono::duration<double>(launched - start).count();
    run.ticks = platform.tickSeconds;
    run.finished = !platform.messages.empty() && WideToAnsi(platform.messages.back()).rfind("Joining finished", 0) == 0;
    return run;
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

void LargeJoins(TForm1& form, BenchPlatform& platform, const Options& options, const std::string& dir)
{
    const std::uint64_t size = options.sizeMb * 1'000'000;
    std::vector<std::string> inputs;
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(dir + "/large" + std::to_string(i) + ".bin");
        MakeFile(inputs.back(), size, 11 + i);
    }
    ReadThrough(inputs);
    const std::string catOutput = dir + "/cat.out";
    const std::string joinOutput = dir + "/join.out";

    // The first join of the process pays for things done once (the first
    // progress window, the copy pipe); it is not counted.
    Join(form, platform, inputs, joinOutput);
    std::vector<double> catRates, joinRates, ratios, saveAs, tickShares;
    double longestTick = 0;
    bool identical = true, finished = true;
    const double megabytes = 3.0 * static_cast<double>(size) / 1e6;
    for (int run = 0; run < options.runs; ++run) {
        double catSeconds = 0;
        JoinRun join;
        // Alternate which goes first, so that neither always meets the other's writeback.
        for (int half = 0; half < 2; ++half) {
            const bool catsTurn = (run + half) % 2 == 0;
            RemoveFile(catsTurn ? catOutput : joinOutput);
            if (catsTurn) {
                catSeconds = TimeCat(inputs, catOutput);
            } else {
                join = Join(form, platform, inputs, joinOutput);
            }
        }
        identical = identical && SameContents(joinOutput, catOutput);
        finished = finished && join.finished;
        std::printf("# run %d: cat %.3f s, join %.3f s\n", run + 1, catSeconds, join.seconds);
        catRates.push_back(megabytes / catSeconds);
        joinRates.push_back(megabytes / join.seconds);
        ratios.push_back(catSeconds / join.seconds);
        double tickSum = 0;
        for (double tick : join.ticks) {
            longestTick = std::max(longestTick, tick);
            tickSum += tick;
        }
        saveAs.push_back(join.saveAsSeconds * 1000);
        tickShares.push_back(tickSum / join.seconds * 100);
    }
    std::printf("# %d runs of 3 cached inputs of %llu MB each\n", options.runs,
                static_cast<unsigned long long>(options.sizeMb));
    Print("cat_throughput", Median(catRates), "MB/s");
    Print("join_throughput", Median(joinRates), "MB/s");
    Print("join_vs_cat", Median(ratios), "x", "(median of the runs' ratios; target >= 1.5)");
    // The fastest run of each: what each does when nothing else on the machine gets in its way.
    Print("join_vs_cat_best_runs",
          *std::max_element(joinRates.begin(), joinRates.end()) / *std::max_element(catRates.begin(), catRates.end()),
          "x", "(fastest join against fastest cat)");
    std::printf("join_output_identical_to_cat: %s\n", identical && finished ? "yes" : "NO");
    Print("join_chunk_size", form.Join.ChunkSize, "bytes");
    Print("join_save_as_ms", Median(saveAs), "ms", "(set-up, probe and launch, within the join's time)");
    Print("join_time_in_ticks", Median(tickShares), "%", "(the rest is the event loop between ticks and Save As)");
    Print("longest_tick_ms", longestTick * 1000, "ms", "(target <= 25)");
    Print("peak_rss_mb", static_cast<double>(PeakResidentBytes()) / 1e6, "MB", "(target < 100)");
    for (const auto& input : inputs)
        RemoveFile(input);
    RemoveFile(catOutput);
    RemoveFile(joinOutput);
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
        Join(form, platform, inputs, output, [&] {
            launched = Clock::now();
            form.ProgressForm->CancelRequested = 1; // only Save As is measured here
        });
        passes.push_back(std::chrono::duration<double>(platform.lastMeasure - platform.firstMeasure).count());
        setups.push_back(std::chrono::duration<double>(launched - platform.firstMeasure).count());
    }
    Print("size_pass_20000", Median(passes), "s", "(target < 0.5)");
    Print("size_pass_probe_and_launch_20000", Median(setups), "s");
    for (const auto& input : inputs)
        RemoveFile(input);
    RemoveFile(output);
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size-mb"))
            options.sizeMb = std::stoull(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            options.runs = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir"))
            options.dir = argv[i + 1];
    }
    return options;
}

} // namespace
} // namespace tess::bench

int main(int argc, char** argv)
{
    using namespace tess::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Options options = ParseOptions(argc, argv);
    QTemporaryDir temp(options.dir.empty() ? QDir::tempPath() + "/tessaline-bench-XXXXXX"
                                           : QString::fromStdString(options.dir) + "/tessaline-bench-XXXXXX");
    // The remembered folders go to the temporary folder, not the user's settings.
    qputenv("XDG_CONFIG_HOME", (temp.path() + "/config").toLocal8Bit());
    QApplication app(argc, argv);
    tess::qt::QtPlatform real;
    BenchPlatform platform(real);
    tess::TForm1 form(platform);
    dynamic_cast<QWidget&>(*form.View).show();
    const std::string dir = temp.path().toStdString();
    std::printf("# folder: %s\n", dir.c_str());

    LargeJoins(form, platform, options, dir);
    SmallChunks(form, platform, options, dir);
    TicksAgainstListLength(form, platform, options, dir);
    SizePass(form, platform, options, dir);
    IdleWakeups();
    return 0;
}
