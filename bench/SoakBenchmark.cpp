// Whether joins leave anything behind: many whole joins in one process through
// the real windows (offscreen), the real timer and real files, comparing the
// resident memory and the open file descriptors after the first joins with
// those after the last. Prints one `name: value unit` line per figure.
//
//   tessaline_soak [--joins N] [--dir FOLDER]
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchPlatform.h"
#include "DisplayTiming.h"
#include "ProcessFigures.h"
#include "common/Unit3.h"
#include "platform/qt/LauncherEntryProgress.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Unit1.h"

namespace tess::bench {
namespace {

struct Options {
    int joins = 1000;
    int warmUp = 100; // joins before the first reading
    std::string dir;
};

struct Reading {
    std::uint64_t residentBytes = 0;
    int openFiles = 0;
};

Reading Read()
{
    // Let Qt delete what it deferred, as it would between two user actions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return {ResidentBytes(), OpenFileDescriptors()};
}

// One join through the main window: Add, Save As, then the event loop until
// the join ends. True when it ended with "Joining finished".
bool JoinOnce(TForm1& form, BenchPlatform& platform, const std::vector<WideString>& inputs, const std::string& output)
{
    platform.filesToAdd = inputs;
    platform.outputName = AnsiToWide(output);
    // The harness keeps a record of every tick; only this join's is kept, so
    // that the figures are the program's own.
    platform.messages.clear();
    platform.tickStarts.clear();
    platform.tickSeconds.clear();
    platform.tickFileSeconds.clear();
    platform.tickPaintBefore.clear();
    form.OnClearAll();
    form.OnClick();
    RemoveFile(output);
    form.OnSaveAs();
    while (form.Joining)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return platform.messages.size() == 1 && WideToAnsi(platform.messages.back()).rfind("Joining finished", 0) == 0;
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--joins"))
            options.joins = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--dir"))
            options.dir = argv[i + 1];
    }
    options.warmUp = std::min(options.warmUp, options.joins / 2);
    return options;
}

} // namespace
} // namespace tess::bench

int main(int argc, char** argv)
{
    using namespace tess::bench;
    OffscreenUnlessChosen();
    const Options options = ParseOptions(argc, argv);
    const auto temp = MakeScratchFolder(options.dir, "tessaline-soak");
    RemoveOnInterrupt(temp->path().toStdString());
    tess::qt::NoSessionBusStarted();
    TimingApplication app(argc, argv);
    tess::qt::QtPlatform real;
    BenchPlatform platform(real, nullptr, app);
    tess::TForm1 form(platform);
    dynamic_cast<QWidget&>(*form.View).show();

    const std::string dir = temp->path().toStdString();
    std::vector<tess::WideString> inputs;
    for (int i = 0; i < 3; ++i) {
        const std::string input = dir + "/part" + std::to_string(i) + ".bin";
        MakeFile(input, 200'000, 70 + i);
        inputs.push_back(tess::AnsiToWide(input));
    }
    const std::string output = dir + "/joined.bin";

    const auto start = std::chrono::steady_clock::now();
    int finished = 0;
    Reading first;
    for (int join = 1; join <= options.joins; ++join) {
        finished += JoinOnce(form, platform, inputs, output) ? 1 : 0;
        if (join == options.warmUp)
            first = Read();
    }
    const Reading last = Read();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("# %d joins of 3 inputs of 200 kB in one process; readings after join %d and join %d\n", options.joins,
                options.warmUp, options.joins);
    std::printf("soak_joins_finished: %d joins  (of %d)\n", finished, options.joins);
    std::printf("soak_seconds: %.3f s\n", seconds);
    std::printf("soak_rss_mb: %.3f MB  (after join %d)\n", static_cast<double>(first.residentBytes) / 1e6,
                options.warmUp);
    std::printf("soak_rss_growth_mb: %.3f MB  (target: 0 within noise)\n",
                (static_cast<double>(last.residentBytes) - static_cast<double>(first.residentBytes)) / 1e6);
    std::printf("soak_fd_growth: %d fds  (target: 0)\n", last.openFiles - first.openFiles);
    return finished == options.joins ? 0 : 1;
}
