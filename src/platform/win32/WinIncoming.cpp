#include "platform/win32/WinIncoming.h"

#include "platform/win32/WinText.h"

namespace tess::win32 {

std::vector<WideString> CommandLineArguments()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<WideString> names;
    if (!arguments)
        return names;
    for (int i = 1; i < count; ++i)
        names.push_back(FromWide(arguments[i]));
    LocalFree(arguments);
    return names;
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
