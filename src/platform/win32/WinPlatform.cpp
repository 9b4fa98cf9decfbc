#include "platform/win32/WinPlatform.h"

#include <commctrl.h>

#include <exception>
#include <stdexcept>
#include <thread>

#include "platform/kit/BackgroundThread.h"
#include "platform/kit/Guard.h"
#include "platform/kit/ThreadWorker.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WinDialogs.h"
#include "platform/win32/WinMainWindow.h"
#include "platform/win32/WinModality.h"
#include "platform/win32/WinProgressWindow.h"
#include "platform/win32/WinTaskbarProgress.h"
#include "platform/win32/WinText.h"
#include "platform/win32/WinTimer.h"

namespace tess::win32 {

namespace {

HWND WindowOf(platform::MainWindowView& view)
{
    return dynamic_cast<WinForm&>(view).Window();
}

// Enter on a focused button presses it, as Space does; the dialog manager
// would send the form's default command instead.
bool PressFocusedButton(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN)
        return false;
    const HWND focus = GetFocus();
    wchar_t className[16] = {};
    if (!focus || !GetClassNameW(focus, className, 16) || lstrcmpiW(className, L"Button") != 0)
        return false;
    SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
}

} // namespace

WinPlatform::WinPlatform()
{
    platform::SetExceptionReporter([this](const std::string& message) { ShowException(message); });
}

WinPlatform::~WinPlatform()
{
    platform::SetExceptionReporter({});
    if (m_postWindow)
        DestroyWindow(m_postWindow);
}

void WinPlatform::Initialize()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
}

void WinPlatform::SetTitle(const WideString& title)
{
    m_title = title;
}

void WinPlatform::Run(platform::MainWindowView& mainWindow)
{
    const HWND window = WindowOf(mainWindow);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
}

void WinPlatform::Dispatch(MSG& message)
{
    if (PressFocusedButton(message) || WinForm::TranslateKeys(message))
        return;
    // Tab, Shift+Tab and Space move and press as in a dialog.
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void WinPlatform::RunInBackground(const std::function<void()>& task)
{
    const UniqueHandle endedEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!endedEvent)
        throw std::runtime_error("Cannot create an event.");
    const HANDLE ended = endedEvent.Get();
    std::exception_ptr failure;
    std::thread thread = platform::StartBackgroundThread(task, failure, [ended] { SetEvent(ended); });
    bool quit = false;
    int quitCode = 0;
    // A quick task is waited for without dispatching what came in meanwhile.
    const bool quick = WaitForSingleObject(ended, platform::kQuickTaskMs) == WAIT_OBJECT_0;
    while (!quick && MsgWaitForMultipleObjects(1, &ended, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(message.wParam);
            } else {
                Dispatch(message);
            }
        }
    }
    // The task has ended: this waits for nothing but the thread's exit.
    thread.join();
    // The main loop ends on a quit that came in meanwhile.
    if (quit)
        PostQuitMessage(quitCode);
    if (failure)
        std::rethrow_exception(failure);
}

void WinPlatform::ShowException(const std::string& message)
{
    WideString text = FromUtf8(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    ShowMessageBox(text, m_title, MB_OK | MB_ICONERROR);
}

int WinPlatform::ShowMessageBox(const WideString& text, const WideString& caption, int flags)
{
    const HWND owner = BoxOwner();
    const OtherWindowsDisabled modal(owner);
    return MessageBoxW(owner, AsWide(text), AsWide(caption), UINT(flags));
}

void WinPlatform::Post(std::function<void()> call)
{
    if (!m_postWindow) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &WinPlatform::PostedCallProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TessalinePostedCalls";
        RegisterClassExW(&windowClass);
        m_postWindow = CreateWindowExW(0, windowClass.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       windowClass.hInstance, nullptr);
        SetWindowLongPtrW(m_postWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    m_posted.push_back(std::move(call));
    PostMessageW(m_postWindow, WM_APP, 0, 0);
}

LRESULT CALLBACK WinPlatform::PostedCallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* platform = reinterpret_cast<WinPlatform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_APP || !platform || platform->m_posted.empty())
        return DefWindowProcW(window, message, wParam, lParam);
    // One message, one call, in the order they were posted.
    const std::function<void()> call = std::move(platform->m_posted.front());
    platform->m_posted.pop_front();
    platform::Guarded(call);
    return 0;
}

HWND WinPlatform::BoxOwner() const
{
    if (const HWND active = GetActiveWindow())
        return active;
    return IsWindow(m_mainWindow) ? m_mainWindow : nullptr;
}

std::unique_ptr<platform::MainWindowView> WinPlatform::CreateMainWindow(platform::MainWindowEvents& events)
{
    auto window = std::make_unique<WinMainWindow>(events);
    m_mainWindow = window->Window();
    return window;
}

std::unique_ptr<platform::ProgressWindowView> WinPlatform::CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                                platform::MainWindowView& mainWindow)
{
    return std::make_unique<WinProgressWindow>(events, WindowOf(mainWindow));
}

std::unique_ptr<platform::SaveDialog> WinPlatform::CreateSaveDialog(platform::MainWindowView& owner)
{
    return std::make_unique<WinSaveDialog>(WindowOf(owner));
}

std::unique_ptr<platform::OpenDialog> WinPlatform::CreateOpenDialog(platform::MainWindowView& owner)
{
    return std::make_unique<WinOpenDialog>(WindowOf(owner));
}

std::unique_ptr<platform::TaskbarProgress> WinPlatform::CreateTaskbarProgress(platform::MainWindowView& mainWindow)
{
    return std::make_unique<WinTaskbarProgress>(WindowOf(mainWindow));
}

bool WinPlatform::OwnWindowActive()
{
    DWORD process = 0;
    const HWND foreground = GetForegroundWindow();
    return foreground && GetWindowThreadProcessId(foreground, &process) && process == GetCurrentProcessId();
}

void WinPlatform::NotifyElsewhere(platform::MainWindowView& mainWindow, const WideString& /*text*/)
{
    FLASHWINFO flash{};
    flash.cbSize = sizeof(flash);
    flash.hwnd = WindowOf(mainWindow);
    flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
}

std::unique_ptr<platform::Worker> WinPlatform::CreateWorker()
{
    return std::make_unique<platform::ThreadWorker>();
}

std::unique_ptr<platform::Timer> WinPlatform::CreateTimer(std::function<void()> tick)
{
    return std::make_unique<WinTimer>(std::move(tick));
}

double WinPlatform::Time()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const long ms = ((long(now.wHour) * 60 + now.wMinute) * 60 + now.wSecond) * 1000L + now.wMilliseconds;
    return ms / 86400000.0;
}

double WinPlatform::SteadySeconds()
{
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool WinPlatform::GetVersion(int& major, int& minor)
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info))
        return false;
#pragma GCC diagnostic pop
    major = int(info.dwMajorVersion);
    minor = int(info.dwMinorVersion);
    return true;
}

} // namespace tess::win32
