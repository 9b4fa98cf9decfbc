#include "SlowDevices.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "BenchFiles.h"
#include "BenchPlatform.h"
#include "SlowFsMount.h"
#include "UiStallProbe.h"
#include "common/Unit3.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess::bench {
namespace {

// The user clicks Cancel this many times, the first a second after Save As,
// then every 1.3 s: each click meets a chunk of about a second at another
// point of its way.
constexpr int kCancelClicks = 5;
// Joins broken once each, for the time a break takes.
constexpr int kBreaks = 5;
constexpr auto kFirstClick = std::chrono::milliseconds(1000);
constexpr auto kBetweenClicks = std::chrono::milliseconds(1300);

struct SlowJoin {
    double seconds = 0;          // Save As to the end box
    double longestStallMs = 0;   // of the GUI thread, Save As to the end box
    double joinStallMs = 0;      // the same, from the end of Save As on
    double cancelQuestionMs = 0; // the longest from a click on Cancel to the question shown
    bool finished = false;       // ended with "Joining finished"
    bool broken = false;         // ended with "Joining broken by user"
    double breakMs = 0;          // when broken: from the question shown to the end box
};

// How the user meets the join.
struct Clicks {
    // Cancel is clicked this many times, from outside the GUI thread as a
    // user's click comes, the first a second after Save As.
    int cancels = 0;
    // What each question is answered.
    int answer = Answer::No;
};

// One join of `inputs` into `output` through the real windows, the user
// acting as `clicks` says. With `smallChunk`, the join takes the small chunk
// once the probe has chosen, as for inputs that cannot be opened for update.
SlowJoin JoinOnce(TForm1& form, BenchPlatform& platform, const std::vector<std::string>& inputs,
                  const std::string& output, Clicks clicks, bool smallChunk = false)
{
    platform.filesToAdd.clear();
    for (const auto& input : inputs)
        platform.filesToAdd.push_back(AnsiToWide(input));
    form.OnClearAll();
    form.OnClick();
    platform.outputName = AnsiToWide(output);
    platform.messages.clear();
    platform.shownTimes.clear();
    platform.yesNoAnswer = clicks.answer;
    const bool clickCancel = clicks.cancels > 0;

    SlowJoin result;
    UiStallProbe probe;
    const auto start = Clock::now();
    form.OnSaveAs();
    probe.MarkNow();
    if (smallChunk) {
        while (form.Joining && form.Join.State == TickState::Probing)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        form.Join.ChunkSize = kSmallChunk;
    }
    std::vector<Clock::time_point> clickTimes;
    std::thread user;
    // The click reaches the GUI thread as an event; a join that has ended by
    // then has no Cancel to click.
    const auto click = [&form] {
        if (form.Joining)
            dynamic_cast<QWidget&>(*form.ProgressForm->View).findChild<QPushButton*>()->click();
    };
    if (clickCancel) {
        user = std::thread([&clickTimes, click, start, count = clicks.cancels] {
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(start + kFirstClick + i * kBetweenClicks);
                clickTimes.push_back(Clock::now());
                QMetaObject::invokeMethod(qApp, click, Qt::QueuedConnection);
            }
        });
    }
    while (form.Joining)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (user.joinable())
        user.join();
    QCoreApplication::processEvents(); // clicks that came too late, with no join to click
    result.longestStallMs = probe.LongestMs();
    result.joinStallMs = probe.LongestAfterMarkMs();
    platform.yesNoAnswer = Answer::Yes;
    if (platform.shownTimes.empty())
        return result;
    result.seconds = std::chrono::duration<double>(platform.shownTimes.back() - start).count();
    result.finished = WideToAnsi(platform.messages.back()).rfind("Joining finished", 0) == 0;
    result.broken = WideToAnsi(platform.messages.back()).rfind("Joining broken", 0) == 0;
    // The questions come first, in the order of the clicks; the end box last.
    for (std::size_t i = 0; clickCancel && i < clickTimes.size() && i + 1 < platform.shownTimes.size(); ++i) {
        const std::chrono::duration<double, std::milli> waited = platform.shownTimes[i] - clickTimes[i];
        result.cancelQuestionMs = std::max(result.cancelQuestionMs, waited.count());
    }
    if (result.broken && platform.shownTimes.size() >= 2) {
        const std::chrono::duration<double, std::milli> waited =
            platform.shownTimes.back() - platform.shownTimes[platform.shownTimes.size() - 2];
        result.breakMs = waited.count();
    }
    return result;
}

std::string g_prefix;

void Print(const char* name, double value, const char* unit, const char* note = "")
{
    std::printf("%s%s: %.3f %s%s%s\n", g_prefix.c_str(), name, value, unit, *note ? "  " : "", note);
    std::fflush(stdout);
}

void PrintSame(const char* name, bool same)
{
    std::printf("%s%s: %s\n", g_prefix.c_str(), name, same ? "yes" : "NO");
}

} // namespace

void SlowDevices(TForm1& form, BenchPlatform& platform, const SlowDeviceOptions& options, const std::string& dir,
                 const std::string& prefix)
{
    g_prefix = prefix;
    const std::string local = dir + "/slow-local";
    const std::string backing = dir + "/slow-device";
    SlowFsMount device(backing, dir + "/slow-mount", options.bytesPerSecond);
    if (!device.Mounted()) {
        std::printf("# slow devices: skipped (%s)\n", device.Why().c_str());
        return;
    }
    std::printf("# slow devices: a join of %llu bytes (two parts) at %llu bytes/s\n",
                static_cast<unsigned long long>(options.joinBytes),
                static_cast<unsigned long long>(options.bytesPerSecond));
    const double rate = static_cast<double>(options.bytesPerSecond);
    const std::uint64_t part = options.joinBytes / 2;

    // Onto the device, from cached local parts.
    std::filesystem::create_directories(local);
    std::vector<std::string> inputs;
    for (int i = 0; i < 2; ++i) {
        inputs.push_back(local + "/part" + std::to_string(i) + ".bin");
        MakeFile(inputs.back(), part, 61 + i);
    }
    ReadThrough(inputs);
    const std::string onDevice = device.Path("joined.out");
    const SlowJoin out = JoinOnce(form, platform, inputs, onDevice, {kCancelClicks, Answer::No});
    const std::string catOutput = local + "/cat.out";
    TimeCat(inputs, catOutput);
    const bool identical = out.finished && SameContents(backing + "/joined.out", catOutput);
    Print("slow_out_longest_ui_stall_ms", out.longestStallMs, "ms", "(target <= 50)");
    Print("slow_out_longest_ui_stall_after_save_as_ms", out.joinStallMs, "ms", "(Save As itself left out)");
    Print("slow_out_cancel_question_ms", out.cancelQuestionMs, "ms",
          "(the longest of 5 clicks on Cancel to the question shown; target <= 150)");
    Print("slow_out_throughput_vs_device", static_cast<double>(2 * part) / out.seconds / rate, "x",
          "(Save As to the end box; target >= 0.9)");
    PrintSame("slow_out_output_identical", identical);
    RemoveFile(backing + "/joined.out");

    // From the device onto the local disk: the parts move into the backing folder.
    std::vector<std::string> slowInputs;
    for (int i = 0; i < 2; ++i) {
        std::filesystem::rename(inputs[i], backing + "/part" + std::to_string(i) + ".bin");
        slowInputs.push_back(device.Path("part" + std::to_string(i) + ".bin"));
    }
    const SlowJoin in = JoinOnce(form, platform, slowInputs, local + "/joined.out", {});
    Print("slow_in_longest_ui_stall_ms", in.longestStallMs, "ms", "(target <= 50)");
    Print("slow_in_longest_ui_stall_after_save_as_ms", in.joinStallMs, "ms", "(Save As itself left out)");
    Print("slow_in_throughput_vs_device", static_cast<double>(2 * part) / in.seconds / rate, "x",
          "(Save As to the end box, the probe's reads included)");
    PrintSame("slow_in_output_identical", in.finished && SameContents(local + "/joined.out", catOutput));
    RemoveFile(local + "/joined.out");

    // The same parts with the small chunk, as parts that cannot be opened
    // for update get it: whole, then broken a second in.
    const SlowJoin small = JoinOnce(form, platform, slowInputs, local + "/joined.out", {}, true);
    Print("slow_in_small_chunk_longest_ui_stall_ms", small.longestStallMs, "ms", "(target <= 50)");
    Print("slow_in_small_chunk_throughput_vs_device", static_cast<double>(2 * part) / small.seconds / rate, "x",
          "(Save As to the end box, the probe's reads included)");
    PrintSame("slow_in_small_chunk_output_identical", small.finished && SameContents(local + "/joined.out", catOutput));
    RemoveFile(local + "/joined.out");
    std::vector<double> breaks;
    for (int i = 0; i < kBreaks; ++i) {
        const SlowJoin broken = JoinOnce(form, platform, slowInputs, local + "/joined.out", {1, Answer::Yes}, true);
        if (broken.broken)
            breaks.push_back(broken.breakMs);
    }
    std::sort(breaks.begin(), breaks.end());
    if (breaks.size() == static_cast<std::size_t>(kBreaks)) {
        Print("slow_in_small_chunk_break_ms", breaks.back(), "ms",
              "(the longest of 5 joins broken a second in, from the break question to the end box)");
        Print("slow_in_small_chunk_break_median_ms", breaks[breaks.size() / 2], "ms");
    } else {
        std::printf("%sslow_in_small_chunk_break_ms: none (%zu of %d joins were broken)\n", g_prefix.c_str(),
                    breaks.size(), kBreaks);
    }
    for (int i = 0; i < 2; ++i)
        RemoveFile(backing + "/part" + std::to_string(i) + ".bin");
    RemoveFile(local + "/joined.out");
    RemoveFile(catOutput);
}

} // namespace tess::bench
