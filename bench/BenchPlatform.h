// The real Qt platform with the user taken out: dialogs and message boxes are
// answered from a script, and the join timer's ticks are timed. Windows,
// files, settings, the clock and the timer itself are the real ones.
#pragma once

#include <chrono>
#include <vector>

#include "platform/Platform.h"

namespace tess::bench {

class BenchPlatform : public platform::Platform {
public:
    explicit BenchPlatform(platform::Platform& real) : m_real(real) {}

    // What the next save and open dialogs answer.
    WideString outputName;
    std::vector<WideString> filesToAdd;
    // The texts of the message boxes shown, each answered Yes or OK.
    std::vector<WideString> messages;
    // Durations of the join timer's ticks, in seconds.
    std::vector<double> tickSeconds;
    // When the size pass started and ended (first and last size measured).
    std::chrono::steady_clock::time_point firstMeasure, lastMeasure;
    int measures = 0;

    void Initialize() override { m_real.Initialize(); }
    void SetTitle(const WideString& title) override { m_real.SetTitle(title); }
    void Run(platform::MainWindowView& mainWindow) override { m_real.Run(mainWindow); }
    void ShowException(const std::string& message) override { m_real.ShowException(message); }
    int ShowMessageBox(const WideString& text, const WideString& caption, int flags) override;
    std::unique_ptr<platform::MainWindowView> CreateMainWindow(platform::MainWindowEvents& events) override
    {
        return m_real.CreateMainWindow(events);
    }
    std::unique_ptr<platform::ProgressWindowView> CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                       platform::MainWindowView& mainWindow) override
    {
        return m_real.CreateProgressWindow(events, mainWindow);
    }
    std::unique_ptr<platform::SaveDialog> CreateSaveDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::OpenDialog> CreateOpenDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> tick) override;
    platform::SettingsStore& Settings() override { return m_real.Settings(); }
    platform::FileSystem& Files() override;
    double Time() override { return m_real.Time(); }
    bool GetVersion(int& major, int& minor) override { return m_real.GetVersion(major, minor); }

private:
    platform::Platform& m_real;
    std::unique_ptr<platform::FileSystem> m_files;
};

} // namespace tess::bench
