// The real Qt platform with the user taken out: dialogs and message boxes are
// answered from a script, and the join timer's ticks are timed. Windows,
// files, settings, the clock and the timer itself are the real ones.
#pragma once

#include <QTemporaryDir>

#include <functional>
#include <mutex>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DisplayTiming.h"
#include "platform/Platform.h"

namespace tess::bench {

// Qt's offscreen platform, unless the caller chose one (QT_QPA_PLATFORM).
void OffscreenUnlessChosen();

// The run's scratch folder, NAME-XXXXXX in `dir` (empty: the system's
// temporary folder), removed at the end; the remembered folders go into it,
// not into the user's settings. Made before the application object.
std::unique_ptr<QTemporaryDir> MakeScratchFolder(const std::string& dir, const char* name);

// When the run is interrupted (Ctrl+C, its terminal closed, kill), removes
// `folder` with what is mounted from it and the loop devices of its images,
// and ends the process: a run stopped halfway leaves nothing behind.
void RemoveOnInterrupt(const std::string& folder);

// CPU time of the calling thread so far.
double ThreadCpuSeconds();

class BenchPlatform : public platform::Platform {
public:
    // `files`: the file layer to time in place of the real platform's own
    // (null: the platform's own). `app`: where paints outside ticks are added up.
    BenchPlatform(platform::Platform& real, platform::FileSystem* files, TimingApplication& app)
        : m_real(real), m_realFiles(files ? *files : real.Files()), m_app(app)
    {
    }

    // What the next save and open dialogs answer.
    WideString outputName;
    std::vector<WideString> filesToAdd;
    // The texts of the message boxes shown, each answered OK or with
    // yesNoAnswer, and when each was on the display.
    std::vector<WideString> messages;
    std::vector<Clock::time_point> shownTimes;
    int yesNoAnswer = Answer::Yes;
    // The real message boxes are shown, each answered once it has reached the
    // display; else they are answered at once, unseen.
    bool realBoxes = false;
    // When each tick of the join timer started, how long it took (a tick that
    // shows a message box: up to the box), and its time in file calls.
    std::vector<Clock::time_point> tickStarts;
    std::vector<double> tickSeconds;
    std::vector<double> tickFileSeconds;
    // The same in CPU time of the GUI thread: what the work cost, without the
    // waits for a CPU that a busy machine adds.
    std::vector<double> tickCpuSeconds;
    std::vector<double> tickFileCpuSeconds;
    // The event loop's paint time (TimingApplication) when each tick started.
    std::vector<double> tickPaintBefore;
    // When the last message box was asked for, and when it was on the display.
    Clock::time_point boxCalled, boxShown;
    // The thread that made the platform: the GUI's.
    const std::thread::id guiThread = std::this_thread::get_id();
    // Time in file calls of the GUI thread so far (the timer's wrapper takes
    // each tick's share); the join's worker thread is not timed.
    double fileSeconds = 0;
    double fileCpuSeconds = 0;
    // When the size pass started and ended (first and last size measured).
    std::chrono::steady_clock::time_point firstMeasure, lastMeasure;
    int measures = 0;
    // Each job of the join's worker: what the join was doing when it was
    // handed out (jobLabel, set by the benchmark), when it was handed out,
    // began and ended on the worker, and when the windows' thread took it in.
    struct WorkerJob {
        std::string label;
        Clock::time_point handed, begun, ended, takenIn;
    };
    std::vector<WorkerJob> workerJobs;
    // Each pass that Save As ran in the background: from the call to its
    // return, and the task's own time on its thread.
    struct BackgroundPass {
        double seconds = 0, taskSeconds = 0;
    };
    std::vector<BackgroundPass> backgroundPasses;
    std::function<std::string()> jobLabel;

    void Initialize() override { m_real.Initialize(); }
    void SetTitle(const WideString& title) override { m_real.SetTitle(title); }
    void Run(platform::MainWindowView& mainWindow) override { m_real.Run(mainWindow); }
    void ShowException(const std::string& message) override { m_real.ShowException(message); }
    int ShowMessageBox(const WideString& text, const WideString& caption, int flags) override;
    // A call posted to the event loop (the launch posts the join's first
    // tick) is timed as a tick of the join timer.
    void Post(std::function<void()> call) override;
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
    std::unique_ptr<platform::Worker> CreateWorker() override;
    std::unique_ptr<platform::TaskbarProgress> CreateTaskbarProgress(platform::MainWindowView& mainWindow) override
    {
        return m_real.CreateTaskbarProgress(mainWindow);
    }
    bool OwnWindowActive() override { return m_real.OwnWindowActive(); }
    // A benchmark's long joins end in nobody's sight by design: they tell the
    // desktop nothing.
    void NotifyElsewhere(platform::MainWindowView&, const WideString&) override {}
    void RunInBackground(const std::function<void()>& task) override;
    platform::SettingsStore& Settings() override { return m_real.Settings(); }
    platform::FileSystem& Files() override;
    platform::CheckCalls& Checks() override { return m_real.Checks(); }
    double Time() override { return m_real.Time(); }
    double SteadySeconds() override { return m_real.SteadySeconds(); }
    bool GetVersion(int& major, int& minor) override { return m_real.GetVersion(major, minor); }

private:
    platform::Platform& m_real;
    platform::FileSystem& m_realFiles;
    TimingApplication& m_app;
    std::unique_ptr<platform::FileSystem> m_files;
    bool m_inTick = false;
    // Runs `tick`, noting its start, time and file calls as a tick's.
    void TimedTick(const std::function<void()>& tick);
};

} // namespace tess::bench
