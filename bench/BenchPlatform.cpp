#include "BenchPlatform.h"

#include <QDir>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace tess::bench {

double ThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

namespace {

// Adds the time of the call it lives through to `seconds`, and the CPU time
// this thread spent in it to `cpuSeconds`: on the GUI thread only, as the
// figures are those of the ticks. Calls of the join's worker thread pass
// untimed.
class CallTimer {
public:
    // The clocks are read on the GUI thread only: the worker's calls pay
    // for no measuring they are not part of.
    CallTimer(double& seconds, double& cpuSeconds, std::thread::id guiThread)
        : m_seconds(seconds), m_cpuSeconds(cpuSeconds), m_timed(std::this_thread::get_id() == guiThread),
          m_start(m_timed ? Clock::now() : Clock::time_point{}), m_cpuStart(m_timed ? ThreadCpuSeconds() : 0)
    {
    }
    ~CallTimer()
    {
        if (!m_timed)
            return;
        m_seconds += std::chrono::duration<double>(Clock::now() - m_start).count();
        m_cpuSeconds += ThreadCpuSeconds() - m_cpuStart;
    }
    CallTimer(const CallTimer&) = delete;
    CallTimer& operator=(const CallTimer&) = delete;

private:
    double& m_seconds;
    double& m_cpuSeconds;
    bool m_timed;
    Clock::time_point m_start;
    double m_cpuStart;
};

class ScriptedSaveDialog : public platform::SaveDialog {
public:
    explicit ScriptedSaveDialog(WideString name) : m_name(std::move(name)) {}
    void SetInitialDir(const WideString&) override {}
    // The benchmark names its own output.
    void SetInitialFileName(const WideString&) override {}
    bool Execute() override { return true; }
    WideString FileName() const override { return m_name; }

private:
    WideString m_name;
};

class ScriptedOpenDialog : public platform::OpenDialog {
public:
    explicit ScriptedOpenDialog(std::vector<WideString> files) : m_files(std::move(files)) {}
    void SetInitialDir(const WideString&) override {}
    void SetAllowMultiSelect(bool) override {}
    bool Execute() override { return true; }
    std::vector<WideString> Files() const override { return m_files; }
    // The benchmark's own files all have valid names.
    std::vector<WideString> Undecodable() const override { return {}; }

private:
    std::vector<WideString> m_files;
};

// The real output, its writes and its end timed as the file calls are.
class TimedOutput : public platform::PendingOutput {
public:
    TimedOutput(std::unique_ptr<platform::PendingOutput> real, BenchPlatform& owner)
        : m_real(std::move(real)), m_owner(owner)
    {
    }
    platform::FileHandle Handle() const override { return m_real->Handle(); }
    std::int64_t Write(const void* buffer, std::uint32_t count) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real->Write(buffer, count);
    }
    std::int64_t CopyFrom(platform::FileHandle input, std::uint32_t count) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real->CopyFrom(input, count);
    }
    std::string LastErrorText() const override { return m_real->LastErrorText(); }
    platform::OutputOutcome Seal() override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real->Seal();
    }
    platform::OutputOutcome Commit() override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real->Commit();
    }

private:
    std::unique_ptr<platform::PendingOutput> m_real;
    BenchPlatform& m_owner;
};

// The real file system, noting when sizes are measured.
class TimedFiles : public platform::FileSystem {
public:
    TimedFiles(platform::FileSystem& real, BenchPlatform& owner) : m_real(real), m_owner(owner) {}
    platform::FileStatus Status(const WideString& name) override { return m_real.Status(name); }
    // The set-up's pass measures each input through its open handle.
    platform::FileStatus StatusOf(platform::FileHandle handle) override
    {
        const auto start = Clock::now();
        const platform::FileStatus status = m_real.StatusOf(handle);
        if (m_owner.measures++ == 0)
            m_owner.firstMeasure = start;
        m_owner.lastMeasure = Clock::now();
        return status;
    }
    bool CanOpenForReading(const WideString& name) override { return m_real.CanOpenForReading(name); }
    bool CanOpenForUpdate(const WideString& name) override { return m_real.CanOpenForUpdate(name); }
    std::optional<std::uint64_t> MeasureSize(const WideString& name) override { return m_real.MeasureSize(name); }
    platform::NewOutput CreateOutput(const WideString& name) override
    {
        platform::NewOutput created = m_real.CreateOutput(name);
        if (created.file)
            created.file = std::make_unique<TimedOutput>(std::move(created.file), m_owner);
        return created;
    }
    void CarryZoneMark(platform::FileHandle output, const std::vector<WideString>& inputs) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        m_real.CarryZoneMark(output, inputs);
    }
    platform::FileHandle OpenInput(const WideString& name) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real.OpenInput(name);
    }
    std::int64_t Read(platform::FileHandle handle, void* buffer, std::uint32_t count) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real.Read(handle, buffer, count);
    }
    std::int64_t ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real.ReadAt(handle, offset, buffer, count);
    }
    std::int64_t Write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real.Write(handle, buffer, count);
    }
    std::int64_t CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real.CopyChunk(input, output, count);
    }
    bool Close(platform::FileHandle handle) override
    {
        CallTimer timer(m_owner.fileSeconds, m_owner.fileCpuSeconds, m_owner.guiThread);
        return m_real.Close(handle);
    }
    std::optional<std::vector<platform::FolderEntry>> ListRegularFiles(const WideString& dir) override
    {
        return m_real.ListRegularFiles(dir);
    }
    // The set-up's pass opens its inputs here, all in one call.
    std::vector<platform::MeasuredFile> MeasureFiles(const std::vector<WideString>& names, bool open) override
    {
        const auto start = Clock::now();
        std::vector<platform::MeasuredFile> measured = m_real.MeasureFiles(names, open);
        if (open && !names.empty()) {
            if (m_owner.measures == 0)
                m_owner.firstMeasure = start;
            m_owner.measures += static_cast<int>(names.size());
            m_owner.lastMeasure = Clock::now();
        }
        return measured;
    }
    std::string LastErrorText() override { return m_real.LastErrorText(); }
    bool WriteWholeFile(const std::string& name, const std::string& bytes) override
    {
        return m_real.WriteWholeFile(name, bytes);
    }

private:
    platform::FileSystem& m_real;
    BenchPlatform& m_owner;
};

// The real worker, each job timed: handed out and taken in on the windows'
// thread, begun and ended on the worker's.
class TimedWorker : public platform::Worker {
public:
    TimedWorker(std::unique_ptr<platform::Worker> real, BenchPlatform& owner) : m_real(std::move(real)), m_owner(owner)
    {
    }
    void Start(std::function<void()> task) override
    {
        BenchPlatform::WorkerJob job;
        job.label = m_owner.jobLabel ? m_owner.jobLabel() : std::string();
        job.handed = Clock::now();
        m_owner.workerJobs.push_back(job);
        const std::size_t index = m_owner.workerJobs.size() - 1;
        m_real->Start([this, index, task = std::move(task)] {
            const auto begun = Clock::now();
            task();
            const auto ended = Clock::now();
            std::lock_guard lock(m_lock);
            m_begun = begun;
            m_ended = ended;
            m_index = index;
        });
    }
    bool WaitIdle(int milliseconds) override
    {
        if (!m_real->WaitIdle(milliseconds))
            return false;
        std::lock_guard lock(m_lock);
        if (m_index < m_owner.workerJobs.size()) {
            BenchPlatform::WorkerJob& job = m_owner.workerJobs[m_index];
            job.begun = m_begun;
            job.ended = m_ended;
            job.takenIn = Clock::now();
            m_index = SIZE_MAX;
        }
        return true;
    }

private:
    std::unique_ptr<platform::Worker> m_real;
    BenchPlatform& m_owner;
    std::mutex m_lock;
    Clock::time_point m_begun, m_ended;
    std::size_t m_index = SIZE_MAX;
};

} // namespace

void OffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace {

int g_interrupted[2] = {-1, -1};

void OnInterrupt(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!::write(g_interrupted[1], &number, 1);
}

// Under `folder`: what is mounted there, deepest first, and the loop
// devices whose backing files are there.
void Unmount(const std::string& folder)
{
    std::vector<std::string> mounts;
    std::ifstream table("/proc/self/mounts");
    std::string device, point, rest;
    while (table >> device >> point && std::getline(table, rest))
        if (point.rfind(folder + "/", 0) == 0)
            mounts.push_back(point);
    std::sort(mounts.rbegin(), mounts.rend());
    for (const auto& mount : mounts)
        ::umount2(mount.c_str(), MNT_DETACH);
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.path().extension() == ".img")
            (void)!std::system(("losetup -j '" + entry.path().string() +
                                "' -n -O NAME 2>/dev/null | xargs -r -n 1 losetup -d 2>/dev/null")
                                   .c_str());
}

} // namespace

void RemoveOnInterrupt(const std::string& folder)
{
    if (::pipe2(g_interrupted, O_CLOEXEC) != 0)
        return;
    std::thread([folder] {
        unsigned char signal = 0;
        while (::read(g_interrupted[0], &signal, 1) != 1) {
        }
        std::fprintf(stderr, "\n# interrupted: removing %s\n", folder.c_str());
        Unmount(folder);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        ::_exit(128 + signal);
    }).detach();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

std::unique_ptr<QTemporaryDir> MakeScratchFolder(const std::string& dir, const char* name)
{
    const QString folder = dir.empty() ? QDir::tempPath() : QString::fromStdString(dir);
    auto temp = std::make_unique<QTemporaryDir>(folder + u'/' + QString::fromUtf8(name) + QStringLiteral("-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", (temp->path() + "/config").toLocal8Bit());
    return temp;
}

int BenchPlatform::ShowMessageBox(const WideString& text, const WideString& caption, int flags)
{
    messages.push_back(text);
    boxCalled = Clock::now();
    const bool question = flags == MessageStyle::YesNoCancel || flags == MessageStyle::YesNo;
    if (realBoxes) {
        BoxCloser closer(
            [this](Clock::time_point shown) {
                boxShown = shown;
                shownTimes.push_back(shown);
            },
            question && yesNoAnswer == Answer::No);
        return m_real.ShowMessageBox(text, caption, flags);
    }
    boxShown = boxCalled;
    shownTimes.push_back(boxShown);
    return question ? yesNoAnswer : Answer::Ok;
}

std::unique_ptr<platform::SaveDialog> BenchPlatform::CreateSaveDialog(platform::MainWindowView&)
{
    return std::make_unique<ScriptedSaveDialog>(outputName);
}

std::unique_ptr<platform::OpenDialog> BenchPlatform::CreateOpenDialog(platform::MainWindowView&)
{
    return std::make_unique<ScriptedOpenDialog>(filesToAdd);
}

void BenchPlatform::TimedTick(const std::function<void()>& tick)
{
    // A tick inside a tick's message box returns at once; it is not one of the join's.
    if (m_inTick) {
        tick();
        return;
    }
    const auto start = Clock::now();
    const auto boxBefore = boxCalled;
    const double filesBefore = fileSeconds;
    const double fileCpuBefore = fileCpuSeconds;
    const double cpuStart = ThreadCpuSeconds();
    const bool counting = m_app.counting;
    m_inTick = true;
    m_app.counting = false;
    tick();
    m_app.counting = counting;
    m_inTick = false;
    const auto end = boxCalled != boxBefore ? boxCalled : Clock::now();
    tickStarts.push_back(start);
    tickPaintBefore.push_back(m_app.paintSeconds);
    tickSeconds.push_back(std::chrono::duration<double>(end - start).count());
    tickFileSeconds.push_back(fileSeconds - filesBefore);
    tickCpuSeconds.push_back(ThreadCpuSeconds() - cpuStart);
    tickFileCpuSeconds.push_back(fileCpuSeconds - fileCpuBefore);
}

std::unique_ptr<platform::Timer> BenchPlatform::CreateTimer(std::function<void()> tick)
{
    return m_real.CreateTimer([this, tick = std::move(tick)] { TimedTick(tick); });
}

void BenchPlatform::Post(std::function<void()> call)
{
    m_real.Post([this, call = std::move(call)] { TimedTick(call); });
}

void BenchPlatform::RunInBackground(const std::function<void()>& task)
{
    BackgroundPass pass;
    const auto start = Clock::now();
    m_real.RunInBackground([&] {
        const auto begun = Clock::now();
        task();
        pass.taskSeconds = std::chrono::duration<double>(Clock::now() - begun).count();
    });
    pass.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    backgroundPasses.push_back(pass);
}

std::unique_ptr<platform::Worker> BenchPlatform::CreateWorker()
{
    return std::make_unique<TimedWorker>(m_real.CreateWorker(), *this);
}

platform::FileSystem& BenchPlatform::Files()
{
    if (!m_files)
        m_files = std::make_unique<TimedFiles>(m_realFiles, *this);
    return *m_files;
}

} // namespace tess::bench
