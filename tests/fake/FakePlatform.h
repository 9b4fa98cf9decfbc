// A scripted platform for unit tests: message boxes and dialogs answer from a
// script and are recorded, the clock is set by the test, files live in memory
// and can be made to fail, and the timer is ticked by hand.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fake/FakeChecks.h"
#include "platform/MeasureFiles.h"
#include "platform/Platform.h"

namespace tess::fake {

class FakeControl : public virtual platform::Control {
public:
    void SetHint(const WideString& hint) override { hint_ = hint; }
    WideString Hint() const override { return hint_; }
    void SetShowHint(bool show) override { showHint_ = show; }
    bool ShowHint() const override { return showHint_; }
    void Repaint() override { ++repaints; }
    int repaints = 0;

private:
    WideString hint_;
    bool showHint_ = false;
};

class FakeButton : public platform::Button, public FakeControl {};

class FakeLabel : public platform::Label, public FakeControl {
public:
    void SetCaption(const WideString& caption) override { caption_ = caption; }
    WideString Caption() const override { return caption_; }

private:
    WideString caption_;
};

class FakeProgressBar : public platform::ProgressBar, public FakeControl {
public:
    void SetMin(int value) override { min_ = value; }
    void SetMax(int value) override { max_ = value; }
    void SetPosition(int value) override { position_ = value; }
    int Min() const override { return min_; }
    int Max() const override { return max_; }
    int Position() const override { return position_; }

private:
    int min_ = 0, max_ = 100, position_ = 0;
};

class FakeListBox : public platform::ListBox, public FakeControl {
public:
    int Count() const override { return static_cast<int>(items.size()); }
    WideString Item(int index) const override
    {
        ++reads;
        return items.at(index);
    }
    void ReplaceItems(const std::vector<WideString>& newItems) override
    {
        items = newItems;
        selected = -1;
        ++replacements;
    }
    int SelectedIndex() const override { return selected; }
    void Select(int index) override { selected = index; }

    std::vector<WideString> items;
    int selected = -1;
    int replacements = 0;
    mutable int reads = 0; // entries read, one by one
};

class FakeMainWindow : public platform::MainWindowView {
public:
    explicit FakeMainWindow(platform::MainWindowEvents& sink) : events(sink) {}
    platform::ListBox& ListBox1() override { return list; }
    platform::Button& Button1() override { return buttons[0]; }
    platform::Button& Button2() override { return buttons[1]; }
    platform::Button& Button3() override { return buttons[2]; }
    platform::Button& Button4() override { return buttons[3]; }
    platform::Button& Button5() override { return buttons[4]; }
    platform::Button& Button6() override { return buttons[5]; }
    void PostMinimize() override { ++minimizeRequests; }
    // Makes this the active window, as the window system does, and reports it.
    void Activate()
    {
        ++activations;
        events.FormActivate();
    }

    platform::MainWindowEvents& events;
    FakeListBox list;
    FakeButton buttons[6];
    int minimizeRequests = 0;
    int activations = 0;
};

// What a test can still read of a progress window after the join destroyed it.
struct ProgressWindowRecord {
    bool alive = true;
    bool visible = false;
    bool minimized = false;
    // The active window: shown or brought to the top, and not hidden or
    // minimised since.
    bool active = false;
    int shows = 0;
    int hides = 0;
    int bringToTops = 0;
    int restoreRequests = 0;
    // As on native Wayland when false: the window system reports no minimise.
    bool reportsMinimize = true;
};

class FakeProgressWindow : public platform::ProgressWindowView {
public:
    FakeProgressWindow(platform::ProgressWindowEvents& sink, ProgressWindowRecord& shared, FakeMainWindow& ownerWindow)
        : events(sink), record(shared), owner(ownerWindow)
    {
    }
    // As on Windows, destroying the active window activates its owner at once,
    // inside the destroy call.
    ~FakeProgressWindow() override
    {
        record.alive = false;
        if (record.active) {
            record.active = false;
            owner.Activate();
        }
    }
    platform::ProgressBar& ProgressBar1() override { return bar; }
    platform::Label& Label1() override { return labels[0]; }
    platform::Label& Label2() override { return labels[1]; }
    platform::Label& Label3() override { return labels[2]; }
    platform::Label& Label4() override { return labels[3]; }
    platform::Button& Button1() override { return cancel; }
    void Show() override
    {
        record.visible = true;
        record.active = !record.minimized;
        ++record.shows;
    }
    void Hide() override
    {
        record.visible = false;
        record.active = false;
        ++record.hides;
    }
    bool IsMinimized() const override { return record.minimized; }
    void BringToTop() override
    {
        ++record.bringToTops;
        record.active = record.visible && !record.minimized;
    }
    void PostRestore() override { ++record.restoreRequests; }
    bool ReportsMinimize() const override { return record.reportsMinimize; }

    // Minimises or restores the window as the window system would, and
    // reports it.
    void SetMinimized(bool minimized)
    {
        record.minimized = minimized;
        if (minimized)
            record.active = false;
        events.FormResize();
    }

    platform::ProgressWindowEvents& events;
    ProgressWindowRecord& record;
    FakeMainWindow& owner;
    FakeProgressBar bar;
    FakeLabel labels[4];
    FakeButton cancel;
};

// A message box as it was shown.
struct MessageCall {
    std::u16string text;
    std::u16string caption;
    int flags = 0;
    std::string Text() const; // UTF-8, for readable assertions
    std::string Caption() const;
};

class FakeSaveDialog : public platform::SaveDialog {
public:
    explicit FakeSaveDialog(class FakePlatform& platform) : platform_(platform) {}
    void SetInitialDir(const WideString& dir) override { initialDir_ = dir; }
    void SetInitialFileName(const WideString& name) override { initialName_ = name; }
    bool Execute() override;
    WideString FileName() const override { return fileName_; }

private:
    FakePlatform& platform_;
    WideString initialDir_;
    WideString initialName_;
    WideString fileName_;
};

class FakeOpenDialog : public platform::OpenDialog {
public:
    explicit FakeOpenDialog(class FakePlatform& platform) : platform_(platform) {}
    void SetInitialDir(const WideString& dir) override { initialDir_ = dir; }
    void SetAllowMultiSelect(bool allow) override { multiSelect_ = allow; }
    bool Execute() override;
    std::vector<WideString> Files() const override { return files_; }
    std::vector<WideString> Undecodable() const override;

private:
    FakePlatform& platform_;
    WideString initialDir_;
    bool multiSelect_ = false;
    std::vector<WideString> files_;
};

class FakeTimer : public platform::Timer {
public:
    FakeTimer(class FakePlatform& platform, std::function<void()> tick);
    ~FakeTimer() override;
    void Start(int intervalMs) override
    {
        running = true;
        interval = intervalMs;
    }
    void Stop() override { running = false; }

    FakePlatform& platform;
    std::function<void()> tick;
    bool running = false;
    int interval = 0;
};

// One call of the taskbar progress: what it was asked to show.
struct TaskbarShown {
    platform::TaskbarState state;
    double done;
    bool operator==(const TaskbarShown&) const = default;
};

// Records every call in its platform's `taskbar`.
class FakeTaskbarProgress : public platform::TaskbarProgress {
public:
    explicit FakeTaskbarProgress(std::vector<TaskbarShown>& record) : calls(record) {}
    void Show(platform::TaskbarState state, double done) override { calls.push_back({state, done}); }
    std::vector<TaskbarShown>& calls;
};

class FakeSettings : public platform::SettingsStore {
public:
    std::optional<WideString> ReadDefault(const WideString& keyPath) override;
    void WriteDefault(const WideString& keyPath, const WideString& value) override { values[keyPath] = value; }
    std::map<WideString, WideString> values;
};

// An in-memory file.
struct FakeFile {
    std::string bytes;
    platform::FileKind kind = platform::FileKind::Regular;
    bool readable = true;  // can be opened for reading
    bool updatable = true; // can be opened for reading and writing
    // A regular file whose size is reported as this, whatever `bytes` holds
    // (a sparse file, without the memory).
    std::optional<std::uint64_t> reportedSize;
    // Reads serve `reportedSize` zero bytes in place of `bytes` (a large
    // input that the test need not hold in memory).
    bool readsAsZeros = false;
    // CopyChunk from this file answers kCopyUnsupported (another file system).
    bool copyRefused = false;
    // The zone of its mark of origin (3: the internet), when it has one.
    std::optional<int> zone;
    bool hidden = false;     // marked hidden or system, as Windows marks files
    std::uint64_t inode = 0; // given by AddFile
    // The time of the last write, as Status gives it: a test that rewrites
    // the file in place moves it.
    std::int64_t modified = 0;
};

class FakeFileSystem : public platform::FileSystem {
public:
    // Files, by name; a link is a second name for the same inode.
    FakeFile& AddFile(const WideString& name, std::string bytes = {});
    void AddLink(const WideString& link, const WideString& target);
    void Remove(const WideString& name) { names.erase(name); }
    FakeFile* Find(const WideString& name);
    std::string Contents(const WideString& name);
    // The bytes of the output not yet put in place that will take `name`.
    std::string PendingContents(const WideString& name);

    platform::FileStatus Status(const WideString& name) override;
    platform::FileStatus StatusOf(platform::FileHandle handle) override;
    bool CanOpenForReading(const WideString& name) override;
    bool CanOpenForUpdate(const WideString& name) override;
    std::optional<std::uint64_t> MeasureSize(const WideString& name) override;
    // The shared pending output (platform/kit) over the fake's own steps.
    platform::NewOutput CreateOutput(const WideString& name) override;
    platform::FileHandle OpenInput(const WideString& name) override;
    std::int64_t Read(platform::FileHandle handle, void* buffer, std::uint32_t count) override;
    std::int64_t ReadAt(platform::FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count) override;
    std::int64_t Write(platform::FileHandle handle, const void* buffer, std::uint32_t count) override;
    std::int64_t CopyChunk(platform::FileHandle input, platform::FileHandle output, std::uint32_t count) override;
    bool Close(platform::FileHandle handle) override;
    // The regular files whose names are `dir`, "/" and a name without "/",
    // in the order of the names' code units; nullopt unless `dir` is a folder.
    std::optional<std::vector<platform::FolderEntry>> ListRegularFiles(const WideString& dir) override;
    // Through the calls above, one file after the other, so that each is
    // noted and scripted failures apply as to single calls.
    std::vector<platform::MeasuredFile> MeasureFiles(const std::vector<WideString>& entries, bool open) override
    {
        return platform::MeasureFilesOneByOne(*this, entries, open);
    }
    std::string LastErrorText() override { return lastError; }
    bool WriteWholeFile(const std::string& name, const std::string& bytes) override;
    // The output takes the highest zone of the inputs that have one; a step
    // "zone" of outputSteps.
    void CarryZoneMark(platform::FileHandle output, const std::vector<WideString>& inputs) override;

    // Handles open now, and every call made.
    int OpenHandles() const { return static_cast<int>(handles.size()); }
    std::vector<std::uint32_t> readRequests; // the count of every Read
    // The offset and count of every ReadAt.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> readAtRequests;
    // Status, StatusOf, MeasureSize, ListRegularFiles and OpenInput made on the
    // windows' thread (while `inBackground`, if set, is false), by call and name.
    const bool* inBackground = nullptr;
    std::vector<std::string> windowThreadCalls;
    std::vector<std::uint32_t> copyRequests; // the count of every CopyChunk
    int inputOpens = 0;

    // Failures to inject.
    bool copyUnsupported = true; // CopyChunk answers kCopyUnsupported
    // Reads of this file fail (with `failureText`) from its Nth read on (1-based).
    std::map<WideString, int> failReadFrom;
    // Reads of this file fail (with `failureText`) at this byte: one that
    // starts before it gives the bytes up to it, as a read stops short at a
    // bad block; one that starts there or beyond fails.
    std::map<WideString, std::uint64_t> failReadAt;
    // Each read gives at most this many bytes (a device that answers in
    // pieces).
    std::optional<std::uint32_t> shortRead;
    // The platform's steady clock, advanced by `secondsPerCall` at each read
    // and kernel copy, and by `secondsPerByte` for each byte a read gives:
    // how long the device takes. By default each call outlasts a join step's
    // time budget, so that a step moves one chunk.
    std::atomic<double>* steadyClock = nullptr;
    double secondsPerCall = 1;
    double secondsPerByte = 0;
    // The output takes at most this many bytes in all; a write beyond fails.
    std::optional<std::uint64_t> writeLimit;
    // Each write takes at most this many bytes.
    std::optional<std::uint32_t> shortWrite;
    bool logWriteFails = false;
    // Closing a handle open for writing fails with this reason.
    std::optional<std::string> closeFailure;
    // A step of the output's end fails with this reason: flushing it to
    // the device, giving it the replaced file's metadata, putting it in
    // place, flushing its folder.
    std::optional<std::string> flushFailure;
    std::optional<std::string> metadataFailure;
    std::optional<std::string> renameFailure;
    std::optional<std::string> folderSyncFailure;
    // Existing files that another program holds open against replacement.
    std::vector<WideString> inUse;
    // Something of the replaced file the replacement could not keep.
    std::string notKept;

    // Outputs written but neither put in place nor removed yet, with the
    // name each will take; and each step of the outputs' ends, in order
    // ("zone", "flush", "metadata", "close", "replace", "sync folder",
    // "remove").
    std::map<platform::FileHandle, WideString> pendingOutputs;
    std::vector<std::string> outputSteps;
    std::string failureText = "Input/output error";

    // What WriteWholeFile wrote, by name.
    std::map<std::string, std::string> wholeFiles;

    std::map<WideString, std::uint64_t> names; // name -> inode
    std::map<std::uint64_t, FakeFile> inodes;

private:
    friend class FakeOutputSteps;
    void NoteCall(const char* call, const WideString& name);
    // A folder on the way to `name` is a regular file.
    bool ThroughRegularFile(const WideString& name);
    // What Read and ReadAt share: the bytes at `offset`, or an injected failure.
    std::int64_t ReadFrom(platform::FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count);

    struct Handle {
        std::uint64_t inode;
        std::uint64_t position;
        bool writable;
        int reads;
    };
    std::map<platform::FileHandle, Handle> handles;
    int nextHandle_ = 3;
    std::uint64_t nextInode_ = 1;
    std::uint64_t written_ = 0;
    std::string lastError;
};

// The worker of the unit tests: a task runs inside Start, or, while the
// platform holds tasks, waits until the test runs it (RunWorkerTask), so that
// a test decides exactly when a chunk in flight finishes.
class FakeWorker : public platform::Worker {
public:
    explicit FakeWorker(class FakePlatform& owner) : platform(owner) {}
    ~FakeWorker() override;
    void Start(std::function<void()> task) override;
    bool WaitIdle(int /*milliseconds*/) override { return !held; }

    FakePlatform& platform;
    std::function<void()> held; // the task in flight, while held
    int starts = 0;
};

class FakePlatform : public platform::Platform {
public:
    FakePlatform();
    ~FakePlatform() override;

    void Initialize() override { ++initializeCalls; }
    void SetTitle(const WideString& newTitle) override { title = newTitle; }
    void Run(platform::MainWindowView& mainWindow) override;
    void ShowException(const std::string& message) override { exceptions.push_back(message); }
    int ShowMessageBox(const WideString& text, const WideString& caption, int flags) override;
    // Kept in `posted`; Run() runs them first, as the event loop would.
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }

    std::unique_ptr<platform::MainWindowView> CreateMainWindow(platform::MainWindowEvents& events) override;
    std::unique_ptr<platform::ProgressWindowView> CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                       platform::MainWindowView& mainWindow) override;
    std::unique_ptr<platform::SaveDialog> CreateSaveDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::OpenDialog> CreateOpenDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> tick) override;
    std::unique_ptr<platform::Worker> CreateWorker() override;
    std::unique_ptr<platform::TaskbarProgress> CreateTaskbarProgress(platform::MainWindowView&) override
    {
        ++taskbarsCreated;
        return std::make_unique<FakeTaskbarProgress>(taskbar);
    }
    bool OwnWindowActive() override { return windowActive; }
    void NotifyElsewhere(platform::MainWindowView&, const WideString& text) override { notices.push_back(text); }
    // Runs the task at once, counting it; `inBackground` holds while it runs.
    void RunInBackground(const std::function<void()>& task) override;

    platform::SettingsStore& Settings() override { return settings; }
    platform::FileSystem& Files() override { return files; }
    platform::CheckCalls& Checks() override { return checks; }
    double Time() override;
    double SteadySeconds() override { return steadySeconds.load(); }
    bool GetVersion(int& major, int& minor) override;
    const char* NameEncoding() const override { return nameEncoding; }

    // Runs the join timer's tick once, as the event loop would; false when no
    // timer exists or it is stopped.
    bool Tick();
    // Ticks until the timer stops or `limit` ticks ran; returns the ticks run.
    int TickUntilStopped(int limit = 1'000'000);

    // The last main window and progress window created.
    FakeMainWindow* mainWindow = nullptr;
    FakeProgressWindow* progressWindow = nullptr;
    std::vector<std::unique_ptr<ProgressWindowRecord>> progressRecords;
    // Whether the progress windows made from now on report their minimise.
    bool progressReportsMinimize = true;

    // Message boxes: answers in order; when none is scripted, OK (1) for a box
    // with one button, otherwise the box is recorded as unexpected and Cancel
    // or No is returned. `onMessageBox` runs while the box is "open", before
    // the answer, as a modal loop would run ticks.
    std::deque<int> answers;
    std::vector<MessageCall> messages;
    std::vector<MessageCall> unexpectedMessages;
    std::function<void(const MessageCall&)> onMessageBox;

    // Dialogs: each Execute takes the next scripted result; nullopt (or an
    // empty script) is a cancel. `onDialog` runs while a dialog is "open".
    std::deque<std::optional<WideString>> saveAnswers;
    std::deque<std::optional<std::vector<WideString>>> openAnswers;
    // What the taskbar progress was asked to show, in order.
    std::vector<TaskbarShown> taskbar;
    int taskbarsCreated = 0;
    // Whether a window of the program is active, as OwnWindowActive says,
    // and what NotifyElsewhere was given, in order.
    bool windowActive = true;
    std::vector<WideString> notices;
    // The system's encoding of names, as NameEncoding gives it.
    const char* nameEncoding = "UTF-8";
    // Names every confirmed open dialog reports as not valid UTF-8.
    std::vector<WideString> openUndecodable;
    std::vector<WideString> saveDialogInitialDirs; // one per Execute
    // The name in the save dialog's name field, one per Execute: the name
    // offered, then the one confirmed last.
    std::vector<WideString> saveDialogShownNames;
    std::vector<WideString> openDialogInitialDirs;
    std::vector<bool> openDialogMultiSelect;
    int saveDialogsCreated = 0;
    int saveDialogsAlive = 0;
    int openDialogsCreated = 0;
    int openDialogsAlive = 0;
    std::function<void()> onDialog;

    // The clock: each reading takes the next scripted value, else `now`.
    double now = 0.5;
    std::deque<double> clockReadings;
    // The steady clock, readable from the worker's thread; the files advance
    // it by their `secondsPerCall` at each read and kernel copy.
    std::atomic<double> steadySeconds{0};
    int clockReads = 0;

    // The version the system reports; nullopt makes the query fail.
    std::optional<std::pair<int, int>> version = std::pair{6, 2};

    // The last timer made that is still alive: the one Tick() runs.
    FakeTimer* timer = nullptr;
    std::vector<FakeTimer*> liveTimers;
    int timersCreated = 0;

    // Tasks given to the worker wait for RunWorkerTask while set; else each
    // runs as it is started. `threadWorker` gives the real programs' worker,
    // a thread of its own, in place of the fake.
    bool holdWorkerTasks = false;
    // Tasks run in the background, and whether one is running now.
    int backgroundRuns = 0;
    bool inBackground = false;
    bool threadWorker = false;
    FakeWorker* worker = nullptr;
    // Runs the task in flight; false when none is held.
    bool RunWorkerTask();

    FakeSettings settings;
    FakeFileSystem files;
    FakeChecks checks{files};

    WideString title;
    int initializeCalls = 0;
    int runs = 0;
    std::vector<std::string> exceptions;
    // Runs inside Run(), as the event loop would; may throw.
    std::function<void()> onRun;
    std::vector<std::function<void()>> posted;
};

std::string Utf8(const std::u16string& text);
std::u16string Wide(const std::string& utf8);

} // namespace tess::fake
