// The whole Save As with the repair, side by side with what a user without us
// does on the same files in the same run: a file of --size-mb MB (400) is
// split into --parts (10) parts, `par2 create` makes a set of the whole file
// (1 MiB blocks, 5 % recovery), one part gets a byte changed and another a
// block overwritten. Then (a) cat joins a copy and `par2 r` repairs it, both
// timed, against (b) our Save As from the parts through the real windows and
// timer (offscreen), the rebuild question answered Yes, up to the end of the
// check of the output. Both outputs are compared with the original. Prints
// one `name: value unit` line per figure; asserts nothing about speed.
//
//   tessaline_repair_join_bench [--size-mb N] [--parts N] [--dir FOLDER]
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchFiles.h"
#include "BenchPlatform.h"
#include "DisplayTiming.h"
#include "checks/CheckRun.h"
#include "common/Unit3.h"
#include "platform/qt/LauncherEntryProgress.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Unit1.h"

namespace tess::bench {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kBlock = 1 << 20; // the set's block size

struct Options {
    std::uint64_t sizeMb = 400;
    int parts = 10;
    std::string dir;
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size-mb"))
            options.sizeMb = std::stoull(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--parts"))
            options.parts = std::max(2, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            options.dir = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Run(const fs::path& dir, const std::string& command)
{
    return std::system(("cd '" + dir.string() + "' && " + command).c_str()) == 0;
}

// Overwrites `count` bytes of `path` at `offset` with `byte`.
void Overwrite(const fs::path& path, std::uint64_t offset, std::size_t count, char byte)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes(count, byte);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

char ByteAt(const fs::path& path, std::uint64_t offset)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<char>(file.get());
}

} // namespace
} // namespace tess::bench

int main(int argc, char** argv)
{
    using namespace tess::bench;
    OffscreenUnlessChosen();
    const Options options = ParseOptions(argc, argv);
    if (std::system("command -v par2 >/dev/null 2>&1") != 0) {
        std::printf("repair_join: not run (par2 is not installed; scripts/install-deps.sh installs it)\n");
        return 0;
    }
    const auto temp = MakeScratchFolder(options.dir, "tessaline-repair-join");
    RemoveOnInterrupt(temp->path().toStdString());
    tess::qt::NoSessionBusStarted();
    TimingApplication app(argc, argv);
    tess::qt::QtPlatform real;
    BenchPlatform platform(real, nullptr, app);
    platform.yesNoAnswer = tess::Answer::Yes;
    tess::TForm1 form(platform);
    dynamic_cast<QWidget&>(*form.View).show();

    const fs::path dir = temp->path().toStdString();
    const fs::path made = dir / "made", parts = dir / "parts", theirs = dir / "par2";
    for (const fs::path& folder : {made, parts, theirs})
        fs::create_directories(folder);
    const std::uint64_t size = options.sizeMb * 1000 * 1000;
    const std::uint64_t partSize = (size + options.parts - 1) / options.parts;
    const std::string threads = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    MakeFile((made / "data.bin").string(), size, 91);
    if (!Run(made,
             "par2 create -qq -t" + threads + " -s" + std::to_string(kBlock) + " -r5 data.par2 data.bin >/dev/null") ||
        !Run(made, "split -a 3 -d --numeric-suffixes=1 -b " + std::to_string(partSize) + " data.bin '" +
                       (parts / "data.bin.").string() + "'")) {
        std::printf("repair_join: not run (par2 create or split failed)\n");
        return 1;
    }
    std::vector<std::string> partPaths;
    for (int i = 1; i <= options.parts; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "data.bin.%03d", i);
        partPaths.push_back((parts / name).string());
    }
    // One byte changed in the third part; in the part two before the last, the
    // first whole block of the set that lies in it overwritten.
    const fs::path oneByte = partPaths[std::min(2, options.parts - 1)];
    Overwrite(oneByte, partSize / 3, 1, static_cast<char>(ByteAt(oneByte, partSize / 3) ^ 0x40));
    const int blockPart = std::max(1, options.parts - 3);
    const std::uint64_t partStart = blockPart * partSize;
    const std::uint64_t blockAt = (partStart + kBlock - 1) / kBlock * kBlock - partStart;
    Overwrite(partPaths[blockPart], blockAt, kBlock, 'Z');
    for (const fs::directory_entry& entry : fs::directory_iterator(made)) {
        if (entry.path().extension() == ".par2") {
            fs::copy_file(entry.path(), parts / entry.path().filename());
            fs::copy_file(entry.path(), theirs / entry.path().filename());
        }
    }
    ReadThrough(partPaths);

    // (a) cat, then par2 r on the joined copy.
    auto start = Clock::now();
    const double catSeconds = TimeCat(partPaths, (theirs / "data.bin").string());
    const bool par2Ran = Run(theirs, "par2 r -qq -t" + threads + " data.par2 >/dev/null");
    const double par2Seconds = Since(start);
    const bool par2Right = par2Ran && fs::exists(theirs / "data.bin") &&
                           SameContents((theirs / "data.bin").string(), (made / "data.bin").string());
    fs::remove_all(theirs);
    ReadThrough(partPaths);

    // (b) Save As from the parts, the rebuild answered Yes, up to the end of
    // the check of the output.
    const std::string output = (parts / "data.bin").string();
    for (const std::string& part : partPaths)
        platform.filesToAdd.push_back(tess::AnsiToWide(part));
    platform.outputName = tess::AnsiToWide(output);
    form.OnClick();
    start = Clock::now();
    form.OnSaveAs();
    while (form.JoinOwner.Gated() || (form.Check && form.Check->Running()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double oursSeconds = Since(start);
    const bool oursRight = fs::exists(output) && SameContents(output, (made / "data.bin").string());
    std::string boxes;
    for (const tess::WideString& text : platform.messages) {
        std::string line = tess::WideToAnsi(text);
        line = line.substr(0, line.find('\n'));
        boxes += (boxes.empty() ? "" : " | ") + line;
    }

    const double mb = static_cast<double>(size) / 1e6;
    std::printf("# %.0f MB in %d parts; a set of the whole file (1 MiB blocks, 5%% recovery); one byte changed in "
                "%s, a block overwritten in %s\n",
                mb, options.parts, oneByte.filename().c_str(), fs::path(partPaths[blockPart]).filename().c_str());
    std::printf("# our boxes: %s\n", boxes.c_str());
    std::printf("repair_join_par2_seconds: %.3f s  (cat %.3f, then par2 r; %s)\n", par2Seconds, catSeconds,
                par2Right ? "repaired right" : "NOT repaired right");
    std::printf("repair_join_par2_mb_per_s: %.0f MB/s\n", mb / par2Seconds);
    std::printf("repair_join_ours_seconds: %.3f s  (Save As, rebuild, join and the check of the output; %s)\n",
                oursSeconds, oursRight ? "repaired right" : "NOT repaired right");
    std::printf("repair_join_ours_mb_per_s: %.0f MB/s\n", mb / oursSeconds);
    std::printf("repair_vs_par2: %.2f x  (par2's seconds over ours, the whole Save As)\n", par2Seconds / oursSeconds);
    return par2Right && oursRight ? 0 : 1;
}
