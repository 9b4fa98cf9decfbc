// Tessaline: joins files, in the order of a list, into one.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/CommandLineNames.h"
#include "platform/qt/LauncherEntryProgress.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowSystemChoice.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"

namespace {

std::vector<std::string> Arguments(int argc, char** argv)
{
    return {argv + 1, argv + argc};
}

} // namespace

int main(int argc, char** argv)
{
    // Under a file-size limit (ulimit -f, a systemd unit's LimitFSIZE) the
    // write that crosses it would end the process with SIGXFSZ, leaving a cut
    // output and no word. Ignored, the write fails with EFBIG instead, and
    // the join ends with its write-failure report.
    std::signal(SIGXFSZ, SIG_IGN);

    // Help, the version and a wrong long option need no display: they are
    // answered before the window system is reached. The window system's own
    // options have a single dash and are known only once it has taken them.
    const tess::CommandLine early = tess::ParseCommandLine(Arguments(argc, argv));
    if (early.action == tess::CommandLine::Action::Help || early.action == tess::CommandLine::Action::Version) {
        const std::string text =
            early.action == tess::CommandLine::Action::Help ? tess::HelpText() : tess::VersionText();
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (early.action == tess::CommandLine::Action::Error && early.unknownOption.starts_with("--")) {
        std::fputs(tess::UsageErrorText(early.error).c_str(), stderr);
        return 2;
    }

    tess::qt::ChooseWindowSystem(Arguments(argc, argv));
    // A display without a session bus gets none started by the program.
    tess::qt::NoSessionBusStarted();

    // The application object takes its own options (-platform, -style, ...)
    // out of argv; what is left are ours.
    tess::qt::QtPlatform platform(argc, argv);
    const tess::CommandLine line = tess::ParseCommandLine(Arguments(argc, argv));
    if (line.action == tess::CommandLine::Action::Error) {
        std::fputs(tess::UsageErrorText(line.error).c_str(), stderr);
        return 2;
    }
    const tess::qt::CommandLineFiles files = tess::qt::FullPaths(line.files);
    return tess::RunTessaline(platform, files.paths, files.undecodable);
}
