// Holds a file open for reading while refusing others the right to write to
// it, as another program reading it may, for the given number of seconds.
// With "shares-writing", others may read and write it but not delete or
// replace it, as a file opened by the C runtime's fopen is held.
// Usage: hold_open <file> <seconds> [shares-writing]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/WinApi.h"

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "shares-writing") == 0))
        return 2;
    const DWORD share = argc == 4 ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const HANDLE file =
        CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
