// The program's platform on Windows: Win32 windows and common controls, the
// registry, a thread timer and Win32 files.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"
#include "platform/win32/WinChecks.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinRegistry.h"

namespace tess::win32 {

class WinPlatform : public platform::Platform {
public:
    WinPlatform();
    ~WinPlatform() override;
    WinPlatform(const WinPlatform&) = delete;
    WinPlatform& operator=(const WinPlatform&) = delete;

    void Initialize() override;
    void SetTitle(const WideString& title) override;
    void Run(platform::MainWindowView& mainWindow) override;
    void ShowException(const std::string& message) override;
    int ShowMessageBox(const WideString& text, const WideString& caption, int flags) override;
    void Post(std::function<void()> call) override;

    std::unique_ptr<platform::MainWindowView> CreateMainWindow(platform::MainWindowEvents& events) override;
    std::unique_ptr<platform::ProgressWindowView> CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                       platform::MainWindowView& mainWindow) override;
    std::unique_ptr<platform::SaveDialog> CreateSaveDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::OpenDialog> CreateOpenDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> tick) override;
    std::unique_ptr<platform::Worker> CreateWorker() override;
    std::unique_ptr<platform::TaskbarProgress> CreateTaskbarProgress(platform::MainWindowView& mainWindow) override;
    bool OwnWindowActive() override;
    // Flashes the main window's taskbar button until the window is activated.
    void NotifyElsewhere(platform::MainWindowView& mainWindow, const WideString& text) override;
    void RunInBackground(const std::function<void()>& task) override;

    platform::SettingsStore& Settings() override { return m_registry; }
    platform::FileSystem& Files() override { return m_files; }
    platform::CheckCalls& Checks() override { return m_checks; }
    double Time() override;
    double SteadySeconds() override;
    bool GetVersion(int& major, int& minor) override;
    const char* NameEncoding() const override { return "UTF-16"; }

private:
    // One message of the loop, with the keys of dialogs and accelerators.
    static void Dispatch(MSG& message);
    // The window that owns a box: the active one, else the main window.
    HWND BoxOwner() const;
    static LRESULT CALLBACK PostedCallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A message-only window whose messages carry the posted calls: modal
    // loops dispatch them too, as they do not dispatch thread messages.
    HWND m_postWindow = nullptr;
    std::deque<std::function<void()>> m_posted;
    WideString m_title = u"Tessaline";
    HWND m_mainWindow = nullptr;
    WinRegistry m_registry;
    WinFileSystem m_files;
    WinChecks m_checks;
};

} // namespace tess::win32
