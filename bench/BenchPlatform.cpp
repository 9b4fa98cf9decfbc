#include "BenchPlatform.h"

namespace tess::bench {

namespace {

using Clock = std::chrono::steady_clock;

class ScriptedSaveDialog : public platform::SaveDialog {
public:
    explicit ScriptedSaveDialog(WideString name) : m_name(std::move(name)) {}
    void SetInitialDir(const WideString&) override {}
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

private:
    std::vector<WideString> m_files;
};

// The real file system, noting when sizes are measured.
class TimedFiles : public platform::FileSystem {
public:
    TimedFiles(platform::FileSystem& real, BenchPlatform& owner) : m_real(real), m_owner(owner) {}
    platform::FileStatus Status(const WideString& name) override { return m_real.Status(name); }
    bool CanOpenForReading(const WideString& name) override { return m_real.CanOpenForReading(name); }
    bool CanOpenForUpdate(const WideString& name) override { return m_real.CanOpenForUpdate(name); }
    std::optional<std::uint64_t> MeasureSize(const WideString& name) override
    {
        const auto start = Clock::now();
        auto size = m_real.MeasureSize(name);
        if (m_owner.measures++ == 0)
            m_owner.firstMeasure = start;
        m_owner.lastMeasure = Clock::now();
        return size;
    }
    platform::FileHandle OpenOutput(const WideString& name) override { return m_real.OpenOutput(name); }
    platform::FileHandle OpenInput(const WideString& name) override { return m_real.OpenInput(name); }
    std::int64_t Read(platform::FileHandle handle, void* buffer, std::uint32_t count) override
    {
        return m_real.Read(handle, buffer, count);
    }
    std::int64_t Write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override
    {
        return m_real.Write(handle, buffer, count);
    }
    std::int64_t CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count) override
    {
        return m_real.CopyChunk(input, output, count);
    }
    void Close(platform::FileHandle handle) override { m_real.Close(handle); }
    std::string LastErrorText() override { return m_real.LastErrorText(); }
    bool WriteWholeFile(const std::string& name, const std::string& bytes) override
    {
        return m_real.WriteWholeFile(name, bytes);
    }

private:
    platform::FileSystem& m_real;
    BenchPlatform& m_owner;
};

} // namespace

int BenchPlatform::ShowMessageBox(const WideString& text, const WideString&, int flags)
{
    messages.push_back(text);
    return flags == MessageStyle::YesNoCancel || flags == MessageStyle::YesNo ? Answer::Yes : Answer::Ok;
}

std::unique_ptr<platform::SaveDialog> BenchPlatform::CreateSaveDialog(platform::MainWindowView&)
{
    return std::make_unique<ScriptedSaveDialog>(outputName);
}

std::unique_ptr<platform::OpenDialog> BenchPlatform::CreateOpenDialog(platform::MainWindowView&)
{
    return std::make_unique<ScriptedOpenDialog>(filesToAdd);
}

std::unique_ptr<platform::Timer> BenchPlatform::CreateTimer(std::function<void()> tick)
{
    auto timed = [this, tick = std::move(tick)] {
        const auto start = Clock::now();
        tick();
        tickSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    };
    return m_real.CreateTimer(std::move(timed));
}

platform::FileSystem& BenchPlatform::Files()
{
    if (!m_files)
        m_files = std::make_unique<TimedFiles>(m_real.Files(), *this);
    return *m_files;
}

} // namespace tess::bench
