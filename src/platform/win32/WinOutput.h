// The system calls by which a join's output on Windows is flushed, closed
// and put in place: replaceable, so that tests can see each one asked for
// (with its flags), and make one of them refuse.
#pragma once

#include "platform/win32/WinApi.h"

namespace tess::win32 {

struct OutputCalls {
    BOOL(WINAPI* flushFileBuffers)(HANDLE file);
    BOOL(WINAPI* closeHandle)(HANDLE file);
    BOOL(WINAPI* setFileInformationByHandle)(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size);
    BOOL(WINAPI* replaceFileW)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID);
    BOOL(WINAPI* moveFileExW)(LPCWSTR from, LPCWSTR to, DWORD flags);
    // The system's own calls.
    static OutputCalls System();
};

} // namespace tess::win32
