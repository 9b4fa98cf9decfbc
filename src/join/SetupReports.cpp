#include "join/SetupReports.h"

#include "common/Unit3.h"

namespace tess {

namespace {

WideString Quoted(const WideString& name)
{
    return u"\"" + name + u"\"";
}

} // namespace

std::string LogBytes(const WideString& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text)
        bytes.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    return bytes;
}

void ReportUnreadableInput(platform::Platform& platform, const WideString& name)
{
    const WideString logText = AnsiToWide("Cannot open ") + Quoted(name);
    const WideString message =
        logText + AnsiToWide("\nFile is missing or wrong character with diacritics is in the name of the file.\n"
                             "Try removing/substituting characters with diacritics.");
    platform.ShowMessageBox(message, AnsiToWide("Tessaline - Error"), MessageStyle::IconError);
    // The log is a convenience: when it cannot be written, the report stands alone.
    platform.Files().WriteWholeFile("log.txt", LogBytes(logText));
}

void ReportOutputAmongInputs(platform::Platform& platform, const WideString& entry)
{
    const WideString message = AnsiToWide("The output file is also in the file list:\n") + Quoted(entry) +
                               AnsiToWide("\nChoose another output file.");
    platform.ShowMessageBox(message, AnsiToWide("Tessaline - Error"), MessageStyle::IconError);
}

} // namespace tess
