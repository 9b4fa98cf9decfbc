#include "fake/FakePlatform.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "common/Unit3.h"
#include "platform/kit/OutputTransaction.h"
#include "platform/kit/ThreadWorker.h"

namespace tess::fake {

std::string Utf8(const std::u16string& text)
{
    return WideToAnsi(text);
}

std::u16string Wide(const std::string& utf8)
{
    return AnsiToWide(utf8);
}

std::string MessageCall::Text() const
{
    return Utf8(text);
}

std::string MessageCall::Caption() const
{
    return Utf8(caption);
}

// ---- dialogs

bool FakeSaveDialog::Execute()
{
    platform_.saveDialogInitialDirs.push_back(initialDir_);
    platform_.saveDialogShownNames.push_back(fileName_.empty() ? initialName_ : fileName_);
    if (platform_.onDialog)
        platform_.onDialog();
    fileName_.clear();
    if (platform_.saveAnswers.empty())
        return false;
    auto answer = platform_.saveAnswers.front();
    platform_.saveAnswers.pop_front();
    if (!answer)
        return false;
    fileName_ = *answer;
    return true;
}

bool FakeOpenDialog::Execute()
{
    platform_.openDialogInitialDirs.push_back(initialDir_);
    platform_.openDialogMultiSelect.push_back(multiSelect_);
    if (platform_.onDialog)
        platform_.onDialog();
    if (platform_.openAnswers.empty())
        return false;
    auto answer = platform_.openAnswers.front();
    platform_.openAnswers.pop_front();
    if (!answer)
        return false;
    files_ = *answer;
    return true;
}

std::vector<WideString> FakeOpenDialog::Undecodable() const
{
    return platform_.openUndecodable;
}

namespace {

// Keeps the platform's count of live dialogs.
template <class Dialog> class Counted : public Dialog {
public:
    Counted(FakePlatform& platform, int& alive) : Dialog(platform), alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }

private:
    int& alive_;
};

} // namespace

// ---- timer

FakeTimer::FakeTimer(FakePlatform& owner, std::function<void()> onTick) : platform(owner), tick(std::move(onTick))
{
    platform.timer = this;
    platform.liveTimers.push_back(this);
}

FakeTimer::~FakeTimer()
{
    std::erase(platform.liveTimers, this);
    platform.timer = platform.liveTimers.empty() ? nullptr : platform.liveTimers.back();
}

// ---- settings

std::optional<WideString> FakeSettings::ReadDefault(const WideString& keyPath)
{
    auto it = values.find(keyPath);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

// ---- files

FakeFile& FakeFileSystem::AddFile(const WideString& name, std::string bytes)
{
    const auto inode = nextInode_++;
    names[name] = inode;
    FakeFile& file = inodes[inode];
    file.bytes = std::move(bytes);
    file.inode = inode;
    return file;
}

void FakeFileSystem::AddLink(const WideString& link, const WideString& target)
{
    names[link] = names.at(target);
}

FakeFile* FakeFileSystem::Find(const WideString& name)
{
    auto it = names.find(name);
    return it == names.end() ? nullptr : &inodes.at(it->second);
}

std::string FakeFileSystem::Contents(const WideString& name)
{
    FakeFile* file = Find(name);
    return file ? file->bytes : std::string{};
}

std::string FakeFileSystem::PendingContents(const WideString& name)
{
    for (const auto& [handle, target] : pendingOutputs)
        if (const auto open = handles.find(handle); target == name && open != handles.end())
            return inodes.at(open->second.inode).bytes;
    return {};
}

namespace {

platform::FileStatus StatusOfFile(const FakeFile& file)
{
    const std::uint64_t size =
        file.kind == platform::FileKind::Regular ? file.reportedSize.value_or(file.bytes.size()) : 0;
    return {file.kind, {1, file.inode}, size, file.modified};
}

} // namespace

bool FakeFileSystem::ThroughRegularFile(const WideString& name)
{
    for (std::size_t slash = name.find(u'/', 1); slash != WideString::npos; slash = name.find(u'/', slash + 1)) {
        const FakeFile* folder = Find(name.substr(0, slash));
        if (folder && folder->kind == platform::FileKind::Regular)
            return true;
    }
    return false;
}

void FakeFileSystem::NoteCall(const char* call, const WideString& name)
{
    if (!inBackground || !*inBackground)
        windowThreadCalls.push_back(std::string(call) + " " + Utf8(name));
}

platform::FileStatus FakeFileSystem::Status(const WideString& name)
{
    NoteCall("Status", name);
    FakeFile* file = Find(name);
    if (!file)
        return {};
    return StatusOfFile(*file);
}

platform::FileStatus FakeFileSystem::StatusOf(platform::FileHandle handle)
{
    NoteCall("StatusOf", u"");
    const auto it = handles.find(handle);
    if (it == handles.end()) {
        lastError = "Bad file descriptor";
        return {};
    }
    return StatusOfFile(inodes.at(it->second.inode));
}

std::optional<std::vector<platform::FolderEntry>> FakeFileSystem::ListRegularFiles(const WideString& dir)
{
    NoteCall("ListRegularFiles", dir);
    const FakeFile* folder = Find(dir);
    if (!folder || folder->kind != platform::FileKind::Directory)
        return std::nullopt;
    const WideString prefix = dir + u'/';
    std::vector<platform::FolderEntry> files;
    for (const auto& [name, inode] : names) {
        const bool directlyInside = name.size() > prefix.size() && name.starts_with(prefix) &&
                                    name.find(u'/', prefix.size()) == WideString::npos;
        const FakeFile& file = inodes.at(inode);
        if (directlyInside && file.kind == platform::FileKind::Regular)
            files.push_back({name, name.substr(prefix.size()), file.hidden, false});
    }
    return files;
}

bool FakeFileSystem::CanOpenForReading(const WideString& name)
{
    FakeFile* file = Find(name);
    if (!file)
        return false;
    return file->kind != platform::FileKind::Regular || file->readable;
}

bool FakeFileSystem::CanOpenForUpdate(const WideString& name)
{
    FakeFile* file = Find(name);
    return file && file->kind == platform::FileKind::Regular && file->readable && file->updatable;
}

std::optional<std::uint64_t> FakeFileSystem::MeasureSize(const WideString& name)
{
    NoteCall("MeasureSize", name);
    FakeFile* file = Find(name);
    if (!file || file->kind != platform::FileKind::Regular || !file->readable)
        return std::nullopt;
    return file->reportedSize.value_or(file->bytes.size());
}

// The fake's steps of one output's end, in order in `outputSteps`, each
// failing with its injected reason.
class FakeOutputSteps final : public platform::OutputSteps {
public:
    FakeOutputSteps(FakeFileSystem& files, platform::FileHandle handle, bool replaces)
        : m_files(files), m_handle(handle), m_replaces(replaces)
    {
    }
    platform::FileHandle Handle() const override { return m_handle; }
    std::int64_t Write(const void* buffer, std::uint32_t count) override
    {
        return m_files.Write(m_handle, buffer, count);
    }
    std::int64_t CopyFrom(platform::FileHandle input, std::uint32_t count) override
    {
        return m_files.CopyChunk(input, m_handle, count);
    }
    bool Flush() override { return Step("flush", m_files.flushFailure); }
    bool CopyMetadata() override { return Step("metadata", m_files.metadataFailure); }
    bool Close() override
    {
        m_files.handles.erase(m_handle);
        return Step("close", m_files.closeFailure);
    }
    bool Replace() override
    {
        if (!Step("replace", m_files.renameFailure))
            return false;
        const auto pending = m_files.pendingOutputs.find(m_handle);
        m_files.names[pending->second] = m_inode;
        m_files.pendingOutputs.erase(pending);
        return true;
    }
    bool SyncFolder() override { return Step("sync folder", m_files.folderSyncFailure); }
    void Remove() override
    {
        m_files.outputSteps.push_back("remove");
        m_files.handles.erase(m_handle);
        m_files.pendingOutputs.erase(m_handle);
        m_files.inodes.erase(m_inode);
    }
    std::string LastErrorText() const override { return m_files.lastError; }
    std::string NotKept() const override { return m_replaces ? m_files.notKept : std::string(); }

    std::uint64_t m_inode = 0;

private:
    bool Step(const char* step, const std::optional<std::string>& failure)
    {
        m_files.outputSteps.push_back(step);
        if (failure)
            m_files.lastError = *failure;
        return !failure;
    }
    FakeFileSystem& m_files;
    platform::FileHandle m_handle;
    bool m_replaces;
};

platform::NewOutput FakeFileSystem::CreateOutput(const WideString& name)
{
    NoteCall("CreateOutput", name);
    FakeFile* file = Find(name);
    if (file && (file->kind != platform::FileKind::Regular || !file->updatable)) {
        lastError = file->kind == platform::FileKind::Directory ? "Is a directory" : "Permission denied";
        return {nullptr, platform::OutputRefusal::CannotOpen};
    }
    if (file && std::find(inUse.begin(), inUse.end(), name) != inUse.end()) {
        lastError = "The process cannot access the file because it is being used by another process";
        return {nullptr, platform::OutputRefusal::InUse};
    }
    if (!file && name.empty()) {
        lastError = "No such file or directory";
        return {nullptr, platform::OutputRefusal::CannotOpen};
    }
    if (!file && ThroughRegularFile(name)) {
        lastError = "Not a directory";
        return {nullptr, platform::OutputRefusal::CannotOpen};
    }
    // A new file that no name holds yet: the name keeps its old file until
    // the commit.
    const std::uint64_t inode = nextInode_++;
    inodes[inode].inode = inode;
    const auto handle = platform::FileHandle(nextHandle_++);
    handles[handle] = {inode, 0, true, 0};
    pendingOutputs[handle] = name;
    auto steps = std::make_unique<FakeOutputSteps>(*this, handle, file != nullptr);
    steps->m_inode = inode;
    return {platform::MakePendingOutput(std::move(steps)), platform::OutputRefusal::None};
}

void FakeFileSystem::CarryZoneMark(platform::FileHandle output, const std::vector<WideString>& inputs)
{
    outputSteps.push_back("zone");
    const auto handle = handles.find(output);
    if (handle == handles.end())
        return;
    std::optional<int> strongest;
    for (const WideString& input : inputs) {
        const FakeFile* file = Find(input);
        if (file && file->zone && (!strongest || *file->zone > *strongest))
            strongest = file->zone;
    }
    inodes[handle->second.inode].zone = strongest;
}

platform::FileHandle FakeFileSystem::OpenInput(const WideString& name)
{
    NoteCall("OpenInput", name);
    ++inputOpens;
    FakeFile* file = Find(name);
    if (!file || file->kind != platform::FileKind::Regular || !file->readable) {
        if (!file)
            lastError = ThroughRegularFile(name) ? "Not a directory" : "No such file or directory";
        else
            lastError = file->kind == platform::FileKind::Directory ? "Is a directory" : "Permission denied";
        return platform::kInvalidFile;
    }
    const auto handle = platform::FileHandle(nextHandle_++);
    handles[handle] = {file->inode, 0, false, 0};
    return handle;
}

std::int64_t FakeFileSystem::ReadFrom(platform::FileHandle handle, std::uint64_t offset, void* buffer,
                                      std::uint32_t count)
{
    auto it = handles.find(handle);
    if (it == handles.end()) {
        lastError = "Bad file descriptor";
        return -1;
    }
    Handle& h = it->second;
    ++h.reads;
    for (const auto& [name, from] : failReadFrom) {
        auto named = names.find(name);
        if (named != names.end() && named->second == h.inode && h.reads >= from) {
            lastError = failureText;
            return -1;
        }
    }
    for (const auto& [name, at] : failReadAt) {
        auto named = names.find(name);
        if (named == names.end() || named->second != h.inode)
            continue;
        if (offset >= at) {
            lastError = failureText;
            return -1;
        }
        count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, at - offset));
    }
    if (shortRead)
        count = std::min(count, *shortRead);
    const FakeFile& file = inodes.at(h.inode);
    const std::uint64_t size = file.readsAsZeros ? file.reportedSize.value_or(0) : file.bytes.size();
    if (offset >= size)
        return 0;
    const auto n = std::min<std::uint64_t>(count, size - offset);
    if (file.readsAsZeros)
        std::memset(buffer, 0, n);
    else
        std::memcpy(buffer, file.bytes.data() + offset, n);
    return static_cast<std::int64_t>(n);
}

std::int64_t FakeFileSystem::Read(platform::FileHandle handle, void* buffer, std::uint32_t count)
{
    readRequests.push_back(count);
    if (steadyClock)
        steadyClock->store(steadyClock->load() + secondsPerCall);
    const auto it = handles.find(handle);
    const std::int64_t n = ReadFrom(handle, it == handles.end() ? 0 : it->second.position, buffer, count);
    if (n > 0) {
        it->second.position += static_cast<std::uint64_t>(n);
        if (steadyClock)
            steadyClock->store(steadyClock->load() + static_cast<double>(n) * secondsPerByte);
    }
    return n;
}

std::int64_t FakeFileSystem::ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer,
                                    std::uint32_t count)
{
    readAtRequests.push_back({offset, count});
    return ReadFrom(handle, offset, buffer, count);
}

std::int64_t FakeFileSystem::Write(platform::FileHandle handle, const void* buffer, std::uint32_t count)
{
    auto it = handles.find(handle);
    if (it == handles.end() || !it->second.writable) {
        lastError = "Bad file descriptor";
        return -1;
    }
    std::uint64_t n = count;
    if (shortWrite)
        n = std::min<std::uint64_t>(n, *shortWrite);
    if (writeLimit) {
        if (written_ >= *writeLimit) {
            lastError = "No space left on device";
            return -1;
        }
        n = std::min<std::uint64_t>(n, *writeLimit - written_);
    }
    Handle& h = it->second;
    std::string& bytes = inodes.at(h.inode).bytes;
    if (bytes.size() < h.position + n)
        bytes.resize(h.position + n);
    std::memcpy(bytes.data() + h.position, buffer, n);
    h.position += n;
    written_ += n;
    return static_cast<std::int64_t>(n);
}

std::int64_t FakeFileSystem::CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count)
{
    copyRequests.push_back(count);
    if (steadyClock)
        steadyClock->store(steadyClock->load() + secondsPerCall);
    const auto in = handles.find(input);
    if (copyUnsupported || (in != handles.end() && inodes.at(in->second.inode).copyRefused))
        return kCopyUnsupported;
    std::string chunk(count, '\0');
    const auto n = Read(input, chunk.data(), count);
    readRequests.pop_back(); // counted as a copy, not as a read
    if (n <= 0)
        return n;
    const auto w = Write(output, chunk.data(), static_cast<std::uint32_t>(n));
    if (w <= 0) {
        handles.at(input).position -= n; // a failed copy moves nothing
        if (w == 0)
            lastError = "Input/output error"; // as the copy pipe reports an output that took nothing
        return -1;
    }
    if (w < n)
        handles.at(input).position -= (n - w); // only what reached the output counts
    return w;
}

bool FakeFileSystem::Close(platform::FileHandle handle)
{
    const auto it = handles.find(handle);
    const bool failing = it != handles.end() && it->second.writable && closeFailure;
    if (it != handles.end())
        handles.erase(it);
    if (failing)
        lastError = *closeFailure;
    return !failing;
}

bool FakeFileSystem::WriteWholeFile(const std::string& name, const std::string& bytes)
{
    if (logWriteFails)
        return false;
    // Only a regular file, or a new one in a folder, becomes the log.
    const WideString wide = Wide(name);
    const FakeFile* file = Find(wide);
    if ((file && file->kind != platform::FileKind::Regular) || ThroughRegularFile(wide))
        return false;
    wholeFiles[name] = bytes;
    // The name may also be a file of the fake's own, or a link to one.
    if (FakeFile* own = Find(WideString(name.begin(), name.end())); own && own->kind == platform::FileKind::Regular)
        own->bytes = bytes;
    return true;
}

// ---- platform

FakePlatform::FakePlatform()
{
    files.inBackground = &inBackground;
    files.steadyClock = &steadySeconds;
}

FakePlatform::~FakePlatform() = default;

void FakePlatform::Run(platform::MainWindowView& /*mainWindow*/)
{
    ++runs;
    for (auto& call : std::exchange(posted, {}))
        call();
    if (onRun)
        onRun();
}

int FakePlatform::ShowMessageBox(const WideString& text, const WideString& caption, int flags)
{
    MessageCall call{text, caption, flags};
    messages.push_back(call);
    if (onMessageBox)
        onMessageBox(call);
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if (flags == MessageStyle::Ok || flags == MessageStyle::IconError)
        return Answer::Ok;
    unexpectedMessages.push_back(call);
    return (flags & 0x0F) == MessageStyle::YesNoCancel ? Answer::Cancel : Answer::No;
}

std::unique_ptr<platform::MainWindowView> FakePlatform::CreateMainWindow(platform::MainWindowEvents& events)
{
    auto window = std::make_unique<FakeMainWindow>(events);
    mainWindow = window.get();
    return window;
}

std::unique_ptr<platform::ProgressWindowView> FakePlatform::CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                                 platform::MainWindowView& main)
{
    progressRecords.push_back(std::make_unique<ProgressWindowRecord>());
    progressRecords.back()->visible = false;
    progressRecords.back()->reportsMinimize = progressReportsMinimize;
    auto window =
        std::make_unique<FakeProgressWindow>(events, *progressRecords.back(), dynamic_cast<FakeMainWindow&>(main));
    progressWindow = window.get();
    return window;
}

std::unique_ptr<platform::SaveDialog> FakePlatform::CreateSaveDialog(platform::MainWindowView& /*owner*/)
{
    ++saveDialogsCreated;
    return std::make_unique<Counted<FakeSaveDialog>>(*this, saveDialogsAlive);
}

std::unique_ptr<platform::OpenDialog> FakePlatform::CreateOpenDialog(platform::MainWindowView& /*owner*/)
{
    ++openDialogsCreated;
    return std::make_unique<Counted<FakeOpenDialog>>(*this, openDialogsAlive);
}

std::unique_ptr<platform::Timer> FakePlatform::CreateTimer(std::function<void()> tick)
{
    ++timersCreated;
    return std::make_unique<FakeTimer>(*this, std::move(tick));
}

FakeWorker::~FakeWorker()
{
    if (platform.worker == this)
        platform.worker = nullptr;
}

namespace {

// Runs `task` as the background thread would: `inBackground` holds meanwhile.
void RunInTheBackground(bool& inBackground, const std::function<void()>& task)
{
    struct Holding {
        bool& flag;
        bool before;
        ~Holding() { flag = before; }
    } holding{inBackground, inBackground};
    inBackground = true;
    task();
}

} // namespace

void FakeWorker::Start(std::function<void()> task)
{
    if (held)
        throw std::logic_error("a task is already in flight");
    ++starts;
    if (platform.holdWorkerTasks)
        held = std::move(task);
    else
        RunInTheBackground(platform.inBackground, task);
}

void FakePlatform::RunInBackground(const std::function<void()>& task)
{
    ++backgroundRuns;
    RunInTheBackground(inBackground, task);
}

std::unique_ptr<platform::Worker> FakePlatform::CreateWorker()
{
    if (threadWorker)
        return std::make_unique<platform::ThreadWorker>();
    auto created = std::make_unique<FakeWorker>(*this);
    worker = created.get();
    return created;
}

bool FakePlatform::RunWorkerTask()
{
    if (!worker || !worker->held)
        return false;
    RunInTheBackground(inBackground, std::exchange(worker->held, nullptr));
    return true;
}

double FakePlatform::Time()
{
    ++clockReads;
    if (!clockReadings.empty()) {
        const double reading = clockReadings.front();
        clockReadings.pop_front();
        return reading;
    }
    return now;
}

bool FakePlatform::GetVersion(int& major, int& minor)
{
    if (!version)
        return false;
    major = version->first;
    minor = version->second;
    return true;
}

bool FakePlatform::Tick()
{
    if (!timer || !timer->running)
        return false;
    timer->tick();
    return true;
}

int FakePlatform::TickUntilStopped(int limit)
{
    int ticks = 0;
    while (ticks < limit && Tick())
        ++ticks;
    return ticks;
}

} // namespace tess::fake
