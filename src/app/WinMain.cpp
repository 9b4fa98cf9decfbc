// Tessaline on Windows: joins files, in the order of a list, into one.
#include "platform/win32/WinPlatform.h"
#include "shell/Startup.h"

int main()
{
    tess::win32::WinPlatform platform;
    return tess::RunTessaline(platform);
}
