/*
 * Times the application's own parts verification against rhash and sha256sum on the same generated
 * files, and measures how long the windows stall when file calls are slow. Both benchmarks drive
 * the real form through a BenchPlatform whose fields (files to add, output name, yes/no answer)
 * must be set before the form's handlers run. They then pump Qt events until the form's state
 * shows the stage is over. Results go to stdout, with lines starting with # for skipped figures
 * and diagnostics, and the generated parts of VerifyParts are removed at its end.
 */
#include "PartsBenchmark.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchFiles.h"
#include "BenchPlatform.h"
#include "SlowFsMount.h"
#include "UiStallProbe.h"
#include "checks/CheckRun.h"
#include "common/Unit3.h"
#include "platform/Utf.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, so a change of the system time during a run cannot distort a figure.
double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes its own copy, since sorting reorders it. `values` must not be empty. An even count gives
// the upper of the two middle values: of four, the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `command` in `dir`; its wall time, or a negative one when it failed.
double TimeCommand(const std::string& dir, const std::string& command)
{
    const auto start = Clock::now();
    // The braces make the redirection cover every command in the list, so tool output never mixes
    // with the printed figures. `dir` stands in single quotes and so must not contain one itself.
    const int status = std::system(("cd '" + dir + "' && { " + command + "; } >/dev/null 2>&1").c_str());
    return status == 0 ? Since(start) : -1;
}

bool Have(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Handles events while `busy`, and then those already queued, so that a
// stall probe has seen every event it posted.
void WaitWhile(const std::function<bool()>& busy)
{
    while (busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QApplication::processEvents();
}

// A null PartsVerification counts as not running, so a wait on this also ends when no verification
// was begun.
bool Verifying(TForm1& form)
{
    return form.JoinOwner.PartsVerification && form.JoinOwner.PartsVerification->Running();
}

bool Checking(TForm1& form)
{
    return form.Check && form.Check->Running();
}

// Save As of `parts` into `output`, through the real windows; the time from
// the click to the end of the parts' verification, after which the join is
// left to finish unseen.
double VerifyOnce(TForm1& form, BenchPlatform& platform, const std::vector<std::string>& parts,
                  const std::string& output, bool& allMatched)
{
    platform.filesToAdd.clear();
    for (const auto& part : parts)
        platform.filesToAdd.push_back(AnsiToWide(part));
    // Clearing first keeps the parts of an earlier run out of this one.
    form.OnClearAll();
    form.OnClick();
    platform.outputName = AnsiToWide(output);
    platform.messages.clear();
    // Answering No keeps a mismatch from going on to a join, which is what lets `Joining` tell a
    // match from a mismatch below.
    platform.yesNoAnswer = Answer::No;
    const auto start = Clock::now();
    form.OnSaveAs();
    WaitWhile([&] { return Verifying(form); });
    // Taken before the join is cancelled, so breaking it off adds nothing to the figure.
    const double seconds = Since(start);
    // A part that did not match asks; answered No, no join follows.
    allMatched = allMatched && form.Joining;
    // Only the verification is measured: the join is broken off (its break
    // question answered Yes), so that thousands of parts cost no join.
    platform.yesNoAnswer = Answer::Yes;
    if (form.Joining && form.ProgressForm)
        form.ProgressForm->CancelRequested = 1;
    // The form must be idle before the output is removed and before the next call clears the list
    // and starts again.
    WaitWhile([&] { return form.Joining || Checking(form); });
    RemoveFile(output);
    return seconds;
}

} // namespace

double VerifyParts(TForm1& form, BenchPlatform& platform, const PartsShape& shape, int runs, const std::string& dir,
                   const std::string& prefix, const std::string& figure, bool rhashOnly)
{
    // Stays NaN unless the rhash comparison runs to its end with every check matched.
    double againstRhash = std::nan("");
    const int parts = shape.parts;
    const std::uint64_t partBytes = shape.partBytes;
    const std::string full = prefix + figure;
    const char* name = full.c_str();
    if (!Have("rhash") || !Have("sha256sum")) {
        std::printf("# %s: skipped (rhash or sha256sum is not installed)\n", name);
        return againstRhash;
    }
    const std::string folder = dir + "/release";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    // One width for the whole set keeps name order equal to number order: 8 parts run from
    // set.bin.001 to set.bin.008, 10000 parts from set.bin.00001 to set.bin.10000.
    const int digits = parts >= 1000 ? 5 : 3;
    for (int i = 1; i <= parts; ++i) {
        char part[32];
        std::snprintf(part, sizeof part, "set.bin.%0*d", digits, i);
        paths.push_back(folder + "/" + part);
        MakeFile(paths.back(), partBytes, static_cast<std::uint32_t>(100 + i));
    }
    if (shape.cold)
        DropCached(paths);
    else
        ReadThrough(paths);
    const std::string output = dir + "/joined.bin";
    struct Tool {
        const char* figure;
        const char* listName;
        std::string make, check;
    };
    // The names go to the tools in a file of their own: ten thousand of them
    // would not fit on a command line.
    {
        std::FILE* list = std::fopen((folder + "/names.txt").c_str(), "w");
        for (const auto& path : paths)
            std::fprintf(list, "%s\n", std::filesystem::path(path).filename().c_str());
        std::fclose(list);
    }
    // The shell opens each list once for the whole xargs command, so the output of all the batches
    // xargs may split the names into lands in the same file.
    const Tool tools[] = {
        {"rhash", "set.sfv", "xargs rhash --sfv < names.txt > set.sfv", "rhash -c set.sfv"},
        {"sha256sum", "SHA256SUMS", "xargs sha256sum < names.txt > SHA256SUMS", "sha256sum -c SHA256SUMS"},
    };
    for (const Tool& tool : tools) {
        if (rhashOnly && std::string(tool.figure) != "rhash")
            continue;
        // Only the sign of the result matters here; the time to make the list is not part of any
        // figure.
        if (TimeCommand(folder, tool.make) < 0) {
            std::printf("# %s_vs_%s: skipped (%s failed)\n", name, tool.figure, tool.make.c_str());
            continue;
        }
        std::vector<double> ours, theirs;
        bool allMatched = true;
        for (int run = 0; run < runs; ++run) {
            // Taking turns at going first, so that neither always meets the
            // other's readahead or writeback.
            for (int turn = 0; turn < 2; ++turn) {
                // Dropped before each turn, not once a run, because the turn before has just read
                // the parts back into the cache.
                if (shape.cold)
                    DropCached(paths);
                // Run 0 goes ours then the tool, run 1 the tool then ours, and so on.
                if ((run + turn) % 2 == 0) {
                    ours.push_back(VerifyOnce(form, platform, paths, output, allMatched));
                } else {
                    const double seconds = TimeCommand(folder, tool.check);
                    // A failed check is recorded as -1, so its median means nothing; the cleared
                    // flag marks the printed line and withholds the returned ratio.
                    allMatched = allMatched && seconds >= 0;
                    theirs.push_back(seconds);
                }
            }
        }
        // Removed before the next tool makes its own, so that each comparison has just one
        // checksum list beside the parts.
        RemoveFile(folder + "/" + tool.listName);
        const double oursMedian = Median(ours), theirsMedian = Median(theirs);
        // Decimal megabytes: 8 parts of 128,000,000 bytes print as 1024 MB.
        const double megabytes = static_cast<double>(partBytes) * parts / 1e6;
        const char* cache = shape.cold ? "out of the page cache" : "cached";
        std::printf("%s_%s_seconds: %.3f s  (median of %d, %d parts, %.0f MB, %s)\n", name, tool.figure, oursMedian,
                    runs, parts, megabytes, cache);
        std::printf("%s_%s_check_seconds: %.3f s  (median of %d, the same files)\n", name, tool.figure, theirsMedian,
                    runs);
        // If the tool takes 0.6 s and ours 0.5 s, this prints 1.200 x.
        std::printf("%s_vs_%s: %.3f x  (%s's time over ours; goal >= 1.0)%s\n", name, tool.figure,
                    theirsMedian / oursMedian, tool.figure, allMatched ? "" : "  NOT EVERY CHECK MATCHED");
        std::fflush(stdout);
        if (std::string(tool.figure) == "rhash" && allMatched)
            againstRhash = theirsMedian / oursMedian;
    }
    RemoveFile(folder + "/names.txt");
    for (const auto& path : paths)
        RemoveFile(path);
    return againstRhash;
}

void SlowCalls(TForm1& form, BenchPlatform& platform, const std::string& dir, const std::string& prefix)
{
    constexpr int kParts = 200;
    constexpr int kCallDelayMs = 10;
    const char* name = prefix.c_str();
    const std::string backing = dir + "/slow-calls-backing";
    std::filesystem::create_directories(backing);
    std::string sfv;
    std::vector<std::string> names;
    for (int i = 1; i <= kParts; ++i) {
        char part[32];
        // Zero padding makes the glob set.bin.[0-9]* below list the parts from 001 to 200, the
        // order in which the whole output's checksum must read them. The glob also leaves out
        // set.bin.sfv.
        std::snprintf(part, sizeof part, "set.bin.%03d", i);
        names.push_back(part);
        MakeFile(backing + "/" + part, 4096, static_cast<std::uint32_t>(i));
    }
    // The parts' checksums, and one of the whole output by the parts' shared name.
    if (TimeCommand(backing, "rhash --sfv set.bin.* > set.bin.sfv && cat set.bin.[0-9]* | sha256sum | "
                             "sed 's/ -$/ set.bin/' > set.bin.sha256") < 0) {
        std::printf("# %sslow_calls: skipped (rhash is not installed)\n", name);
        return;
    }
    // Mounted only after the parts and checksum files are written straight to the backing folder,
    // so preparing them pays no delay. The mount has to outlive all the waits below, hence its
    // place at function scope.
    SlowFsMount device(backing, dir + "/slow-calls", 1'000'000'000, kCallDelayMs);
    if (!device.Mounted()) {
        std::printf("# %sslow_calls: skipped (%s)\n", name, device.Why().c_str());
        return;
    }
    platform.filesToAdd.clear();
    for (const auto& part : names)
        platform.filesToAdd.push_back(AnsiToWide(device.Path(part)));
    form.OnClearAll();
    form.OnClick();
    // Outside the mounted folder, so the output is not written through the slow drive.
    const std::string output = dir + "/slow-calls-joined.bin";
    platform.outputName = AnsiToWide(output);
    platform.messages.clear();
    platform.yesNoAnswer = Answer::Yes;

    double checksStall = 0;
    double joinStall = 0;
    const auto start = Clock::now();
    {
        // The probe must exist before Save As is called, so that a stall inside the handler itself
        // is counted too.
        UiStallProbe probe;
        form.OnSaveAs();
        // Ends when the join starts, or when the gate drops without one, so a verification that
        // leads to no join does not hang the benchmark.
        WaitWhile([&] { return !form.Joining && form.JoinOwner.Gated(); });
        checksStall = probe.LongestMs();
    }
    {
        // A fresh probe for each stage keeps the join's stalls out of the figure for the checks.
        UiStallProbe probe;
        WaitWhile([&] { return form.Joining != 0; });
        joinStall = probe.LongestMs();
    }
    {
        UiStallProbe probe;
        WaitWhile([&] { return Checking(form); });
        // The checks run both before and after the join, so the worse of the two stretches is
        // kept: 12 ms and 30 ms give 30.
        checksStall = std::max(checksStall, probe.LongestMs());
    }
    const double seconds = Since(start);
    // The messages were cleared before Save As, so the last one can only come from this run; with
    // none at all, the output counts as not matched.
    const bool matched = !platform.messages.empty() &&
                         platform::ToUtf8(platform.messages.back()).starts_with("The output matches its checksum");
    RemoveFile(output);
    std::printf("%sslow_calls_longest_ui_stall_ms: %.1f ms  (Save As and the checks, %d parts, %d ms a call; goal "
                "<= 50)%s\n",
                name, checksStall, kParts, kCallDelayMs, matched ? "" : "  THE OUTPUT WAS NOT CHECKED AS A MATCH");
    std::printf("%sslow_calls_join_longest_ui_stall_ms: %.1f ms  (the join's ticks, for comparison)\n", name,
                joinStall);
    std::printf("%sslow_calls_seconds: %.3f s  (Save As to the check's result)\n", name, seconds);
    if (!matched)
        std::printf("# %sslow_calls: the last message was: %s\n", name,
                    platform.messages.empty() ? "(none)" : platform::ToUtf8(platform.messages.back()).c_str());
    std::fflush(stdout);
}

} // namespace tess::bench
