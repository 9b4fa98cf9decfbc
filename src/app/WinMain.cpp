// Tessaline on Windows: joins files, in the order of a list, into one.
#include <optional>
#include <string>
#include <vector>

#include "platform/Utf.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinIncoming.h"
#include "platform/win32/WinPlatform.h"
#include "platform/win32/WinText.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"

int main()
{
    using tess::CommandLine;
    namespace win32 = tess::win32;
    // Explorer passes names as UTF-16; the options are read as on Linux. A
    // name with a lone surrogate has no UTF-8 form: decoded, it would name
    // another file, so it is refused, shown with U+FFFD.
    const std::vector<tess::WideString> arguments = win32::CommandLineArguments();
    std::vector<std::string> utf8;
    std::vector<tess::WideString> undecodable;
    for (const tess::WideString& argument : arguments) {
        if (const std::optional<std::string> encoded = tess::platform::EncodeUtf8(argument))
            utf8.push_back(*encoded);
        else
            undecodable.push_back(win32::FromUtf8(win32::ToUtf8(argument)));
    }
    const CommandLine line = tess::ParseCommandLine(utf8);

    win32::WinPlatform platform;
    // A program without a console answers help, the version and a wrong
    // option in a box.
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        platform.ShowMessageBox(
            win32::FromUtf8(line.action == CommandLine::Action::Help ? tess::HelpText() : tess::VersionText()),
            u"Tessaline", tess::MessageStyle::Ok);
        return 0;
    case CommandLine::Action::Error:
        platform.ShowMessageBox(win32::FromUtf8(tess::UsageErrorText(line.error)), u"Tessaline - Error",
                                tess::MessageStyle::IconError);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    std::vector<tess::WideString> files;
    for (const std::string& name : line.files)
        files.push_back(win32::FullPath(win32::FromUtf8(name)));
    return tess::RunTessaline(platform, files, undecodable);
}
