#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/CommandLine.h"

namespace tess {
namespace {

using Action = CommandLine::Action;
using Args = std::vector<std::string>;

struct LineCase {
    const char* name;
    Args args;
    Action action;
    Args files;
    std::string error;
};

TEST(CommandLineTest, Table)
{
    const LineCase cases[] = {
        {"nothing", {}, Action::Run, {}, ""},
        {"files in order", {"b.bin", "/tmp/a.bin", "c"}, Action::Run, {"b.bin", "/tmp/a.bin", "c"}, ""},
        {"a lone dash is a name", {"-"}, Action::Run, {"-"}, ""},
        {"an empty argument is kept", {"", "a"}, Action::Run, {"", "a"}, ""},
        {"help", {"--help"}, Action::Help, {}, ""},
        {"short help", {"-h"}, Action::Help, {}, ""},
        {"version", {"--version"}, Action::Version, {}, ""},
        {"help wins over version", {"--version", "--help"}, Action::Help, {}, ""},
        {"help wins over a wrong option", {"-x", "--help"}, Action::Help, {}, ""},
        {"unknown option", {"a", "--frobnicate", "-q"}, Action::Error, {"a"}, "unrecognized option '--frobnicate'"},
        {"options end at --", {"--", "--help", "-x", "--"}, Action::Run, {"--help", "-x", "--"}, ""},
        {"names with line breaks and spaces pass", {"a\nb", "c d"}, Action::Run, {"a\nb", "c d"}, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        if (c.action == Action::Run || c.action == Action::Error) {
            EXPECT_EQ(line.files, c.files);
        }
        if (c.action == Action::Error) {
            EXPECT_EQ(line.error, c.error);
            EXPECT_EQ(line.unknownOption, "--frobnicate");
        }
    }
}

TEST(CommandLineTest, TextsAreShortAndEndInALineBreak)
{
    EXPECT_EQ(VersionText(), "tessaline 1.7.1\n");
    const std::string help = HelpText();
    EXPECT_EQ(help.rfind("Usage: tessaline [FILE]...\n", 0), 0u);
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_EQ(UsageErrorText("unrecognized option '-x'"),
              "tessaline: unrecognized option '-x'\nTry 'tessaline --help' for more information.\n");
    // One screen: no line wider than 80 columns, fewer than 24 lines.
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
        EXPECT_LE(end - start, 80u);
    EXPECT_LT(lines, 24);
    EXPECT_EQ(start, help.size());
}

} // namespace
} // namespace tess
