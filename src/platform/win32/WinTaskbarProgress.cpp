#include "platform/win32/WinTaskbarProgress.h"

namespace tess::win32 {

namespace {

constexpr ULONGLONG kSteps = 1000;

// The taskbar's class and interface ids, defined here: MinGW's uuid library
// would bring its whole table of ids (some 350 KB) for these two.
constexpr CLSID kTaskbarListClass = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
constexpr IID kTaskbarList3Interface = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

TBPFLAG FlagOf(platform::TaskbarState state)
{
    switch (state) {
    case platform::TaskbarState::Normal:
        return TBPF_NORMAL;
    case platform::TaskbarState::Paused:
        return TBPF_PAUSED;
    case platform::TaskbarState::Error:
        return TBPF_ERROR;
    case platform::TaskbarState::Hidden:
        break;
    }
    return TBPF_NOPROGRESS;
}

} // namespace

WinTaskbarProgress::WinTaskbarProgress(HWND window) : m_window(window)
{
    // The windows' thread is a single-threaded apartment already when a
    // dialog made it one (S_FALSE); either way it is released once.
    m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    m_lastResult = CoCreateInstance(kTaskbarListClass, nullptr, CLSCTX_INPROC_SERVER, kTaskbarList3Interface,
                                    reinterpret_cast<void**>(&m_taskbar));
    if (SUCCEEDED(m_lastResult))
        m_lastResult = m_taskbar->HrInit();
    if (FAILED(m_lastResult) && m_taskbar) {
        m_taskbar->Release();
        m_taskbar = nullptr;
    }
}

WinTaskbarProgress::~WinTaskbarProgress()
{
    if (m_taskbar) {
        m_taskbar->SetProgressState(m_window, TBPF_NOPROGRESS);
        m_taskbar->Release();
    }
    if (m_comStarted)
        CoUninitialize();
}

void WinTaskbarProgress::Show(platform::TaskbarState state, double done)
{
    if (!m_taskbar)
        return;
    HRESULT result = S_OK;
    // The value first: set alone, it would switch a paused or error bar back
    // to normal.
    if (state != platform::TaskbarState::Hidden)
        result = m_taskbar->SetProgressValue(m_window, ULONGLONG(done * kSteps + 0.5), kSteps);
    const HRESULT stateResult = m_taskbar->SetProgressState(m_window, FlagOf(state));
    m_lastResult = FAILED(result) ? result : stateResult;
}

} // namespace tess::win32
