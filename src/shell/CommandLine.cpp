#include "shell/CommandLine.h"

namespace tess {

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (line.error.empty()) {
            line.unknownOption = arg;
            line.error = "unrecognized option '" + arg + "'";
        }
    }
    if (help)
        line.action = CommandLine::Action::Help;
    else if (version)
        line.action = CommandLine::Action::Version;
    else if (!line.error.empty())
        line.action = CommandLine::Action::Error;
    return line;
}

std::string HelpText()
{
    return "Usage: tessaline [FILE]...\n"
           "Join files, in the order of a list, into one file.\n"
           "\n"
           "Starts Tessaline with the FILEs in its list, in the order given. A folder\n"
           "stands for the regular files directly inside it, in the order of their\n"
           "numbers (part2 before part10). Put the files in order, press Save As and\n"
           "choose the output file.\n"
           "\n"
           "Before the join it checks the set: numbered parts out of order, listed\n"
           "twice, missing or of another size, and the volumes of a RAR or spanned ZIP\n"
           "archive ask first; parts that a checksum file beside them names (.sfv,\n"
           "*SUMS, .par2) are verified; a drive that cannot hold the output is refused,\n"
           "and one short of space asks. After the join the output is checked against\n"
           "its checksum file. A damaged or missing part is rebuilt from PAR2 recovery\n"
           "files while joining, where they can rebuild it; the parts are only read.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "  --             end of options: every later argument is a FILE\n";
}

std::string VersionText()
{
    return "tessaline 1.7.1\n";
}

std::string UsageErrorText(const std::string& error)
{
    return "tessaline: " + error + "\nTry 'tessaline --help' for more information.\n";
}

} // namespace tess
