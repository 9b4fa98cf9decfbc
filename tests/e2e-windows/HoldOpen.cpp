// Holds a file open for reading while refusing others the right to write to
// it, as another program reading it may, for the given number of seconds.
// Usage: hold_open <file> <seconds>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/WinApi.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(DWORD(std::atoi(argv[2])) * 1000);
    CloseHandle(file);
    return 0;
}
