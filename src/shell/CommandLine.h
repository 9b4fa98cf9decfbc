// The command line: `tessaline [FILE]...`, with --help and --version.
#pragma once

#include <string>
#include <vector>

namespace tess {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The file arguments, in the given order, as the system passed them.
    std::vector<std::string> files;
    // For Error: what is wrong, in one line, and the first option not known.
    std::string error;
    std::string unknownOption;
};

// `args` without the program's own name. "--" ends the options; a lone "-"
// is a file name. Help wins over version, and either over an unknown option.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();
// The lines printed for a command line that cannot be used.
std::string UsageErrorText(const std::string& error);

} // namespace tess
