// Handles with one owner, closed when the owner goes.
#pragma once

#include "platform/kit/UniqueResource.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

template <BOOL(WINAPI* CloseCall)(HANDLE)> struct HandleTraits {
    using Value = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    // The calls that open files give INVALID_HANDLE_VALUE for none, those
    // that make events null.
    static HANDLE Normal(HANDLE handle) { return handle == nullptr ? INVALID_HANDLE_VALUE : handle; }
    static bool Close(HANDLE handle) { return CloseCall(handle) != FALSE; }
    static void Drop(HANDLE handle)
    {
        const DWORD error = GetLastError();
        CloseCall(handle);
        SetLastError(error);
    }
};

// Files, events and threads.
using UniqueHandle = platform::UniqueResource<HandleTraits<CloseHandle>>;
// A search of a folder (FindFirstFileW).
using UniqueFindHandle = platform::UniqueResource<HandleTraits<FindClose>>;

} // namespace tess::win32
