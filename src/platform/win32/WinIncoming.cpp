#include "platform/win32/WinIncoming.h"

#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::vector<WideString> SplitCommandLine(std::u16string_view line)
{
    // The program's name: up to its closing quote, or to the first blank.
    std::size_t at = 0;
    if (!line.empty() && line[0] == u'"') {
        const std::size_t end = line.find(u'"', 1);
        at = end == std::u16string_view::npos ? line.size() : end + 1;
    } else {
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
    }
    std::vector<WideString> arguments;
    for (;;) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            return arguments;
        WideString argument;
        bool quoted = false;
        for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
            if (line[at] == u'"')
                quoted = !quoted;
            else
                argument.push_back(line[at]);
        }
        arguments.push_back(std::move(argument));
    }
}

std::vector<WideString> CommandLineArguments()
{
    return SplitCommandLine(FromWide(GetCommandLineW()));
}

platform::DroppedItems TakeDroppedFiles(HDROP drop)
{
    platform::DroppedItems items;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), length + 1);
        items.localPaths.push_back(FromWide(name.c_str(), length));
    }
    DragFinish(drop);
    return items;
}

} // namespace tess::win32
