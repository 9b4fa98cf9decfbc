// The platform layer: everything the program needs from the window system, the
// file system, the clock and the settings store, behind small interfaces.
// The program's own logic includes this header and nothing of Qt; the Qt and
// POSIX implementation lives in platform/qt and platform/posix, and the tests
// use a scripted fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// Text as the windows and file names carry it: UTF-16.
using WideString = std::u16string;

// Message box styles and the answers they return, with the values the Windows
// message box uses. Scoped, so that they do not meet the macros of <windows.h>.
namespace MessageStyle {
inline constexpr int Ok = 0;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int IconError = 16;
// The second button (No) is the default: Enter answers it.
inline constexpr int DefaultSecond = 0x100;
} // namespace MessageStyle

namespace Answer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace Answer

namespace platform {

class CheckCalls;

class Control {
public:
    virtual ~Control() = default;
    virtual void SetHint(const WideString& hint) = 0;
    virtual WideString Hint() const = 0;
    virtual void SetShowHint(bool show) = 0;
    virtual bool ShowHint() const = 0;
    // Paints the control at once, without running the event loop.
    virtual void Repaint() = 0;
};

class Button : public virtual Control {};

class Label : public virtual Control {
public:
    virtual void SetCaption(const WideString& caption) = 0;
    virtual WideString Caption() const = 0;
};

class ProgressBar : public virtual Control {
public:
    virtual void SetMin(int value) = 0;
    virtual void SetMax(int value) = 0;
    // Positions beyond Max show a full bar.
    virtual void SetPosition(int value) = 0;
    virtual int Min() const = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
};

// A single-selection, unsorted list of entries.
class ListBox : public virtual Control {
public:
    virtual int Count() const = 0;
    virtual WideString Item(int index) const = 0;
    // Replaces every entry in one step and clears the selection.
    virtual void ReplaceItems(const std::vector<WideString>& items) = 0;
    // The selected index, or -1 when nothing is selected.
    virtual int SelectedIndex() const = 0;
    // Makes entry `index` the one selected entry and scrolls it into view.
    virtual void Select(int index) = 0;
};

// What was dropped on the main window, in the dropped order: local files and
// folders by full path, and the address of anything else (a web address).
// A local name that is not valid UTF-8 (possible on Linux) is in
// `undecodable` instead, shown with U+FFFD: decoded, it would name another
// file.
struct DroppedItems {
    std::vector<WideString> localPaths;
    std::vector<WideString> otherAddresses;
    std::vector<WideString> undecodable;
};

// What the main window reports to its logic.
class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;
    virtual void OnClick() = 0; // "Add"
    virtual void OnSaveAs() = 0;
    virtual void OnUp() = 0;
    virtual void OnDown() = 0;
    virtual void OnDelete() = 0;
    virtual void OnClearAll() = 0;
    virtual void OnAbout() = 0;
    virtual void FormCloseQuery(bool& canClose) = 0;
    virtual void FormCanResize(int& newWidth, int& newHeight, bool& resize) = 0;
    virtual void FormActivate() = 0;
    virtual void FormPaint() = 0;
    virtual void OnDropFiles(const DroppedItems& items) = 0;
};

// The main window: its controls, and what the logic asks of the window itself.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual ListBox& ListBox1() = 0;
    virtual Button& Button1() = 0; // "Add"
    virtual Button& Button2() = 0; // "Save As"
    virtual Button& Button3() = 0; // "Up"
    virtual Button& Button4() = 0; // "Down"
    virtual Button& Button5() = 0; // "Delete"
    virtual Button& Button6() = 0; // "Clear All"
    // Queues a minimise of the main window (and with it the application).
    virtual void PostMinimize() = 0;
};

// What the progress window reports to its logic.
class ProgressWindowEvents {
public:
    virtual ~ProgressWindowEvents() = default;
    virtual void OnCancel() = 0;
    virtual void FormCloseQuery(bool& canClose) = 0;
    // The window was minimised or restored.
    virtual void FormResize() = 0;
};

class ProgressWindowView {
public:
    virtual ~ProgressWindowView() = default;
    virtual ProgressBar& ProgressBar1() = 0;
    virtual Label& Label1() = 0;   // "Joining..."
    virtual Label& Label2() = 0;   // percentage
    virtual Label& Label3() = 0;   // "Total progress:"
    virtual Label& Label4() = 0;   // time left
    virtual Button& Button1() = 0; // "Cancel"
    // Visible and in front; a window that is minimised stays so.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsMinimized() const = 0;
    // Raises and activates the window.
    virtual void BringToTop() = 0;
    // Queues a restore of the window from the minimised state.
    virtual void PostRestore() = 0;
    // The window system reports this window's minimise and the main window's
    // restore (Windows, X). Where it reports neither (native Wayland), the
    // window is a transient child of the main window, which the compositor
    // minimises, restores and stacks with its parent, and a window hidden at
    // its minimise would never come back.
    virtual bool ReportsMinimize() const = 0;
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual void SetInitialDir(const WideString& dir) = 0;
    // The name in the dialog's name field when it opens (a file name, no
    // folder: it stands in the initial folder), for the user to take or
    // change. A name confirmed since takes its place.
    virtual void SetInitialFileName(const WideString& name) = 0;
    // Shows the dialog; true when the user confirmed a name. May be called
    // again, and then starts from the name confirmed last.
    virtual bool Execute() = 0;
    // The confirmed full path (empty when the dialog gave none).
    virtual WideString FileName() const = 0;
};

class OpenDialog {
public:
    virtual ~OpenDialog() = default;
    virtual void SetInitialDir(const WideString& dir) = 0;
    virtual void SetAllowMultiSelect(bool allow) = 0;
    virtual bool Execute() = 0;
    // The full path of every chosen file, in the dialog's order.
    virtual std::vector<WideString> Files() const = 0;
    // Chosen names that are not valid UTF-8 on disk (possible on Linux),
    // shown with U+FFFD. They are not among `Files()`: decoded, they would
    // name another file.
    virtual std::vector<WideString> Undecodable() const = 0;
};

// How the progress of a join shows outside the windows (the taskbar button,
// a dock's launcher entry): not at all, running, paused (the break question
// is open), or stopped by an error.
enum class TaskbarState { Hidden, Normal, Paused, Error };

// The progress of the join on the desktop's own display of the program: the
// taskbar button on Windows, the launcher entry on Linux. Nothing is shown
// where the desktop has no such display.
class TaskbarProgress {
public:
    virtual ~TaskbarProgress() = default;
    // `done` of the join, from 0 to 1, in `state`; Hidden clears it.
    virtual void Show(TaskbarState state, double done) = 0;
};

// The join timer: calls its tick function from the event loop, nested modal
// loops included, every interval until stopped.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
};

// Runs one task at a time in the background, off the thread of the windows, so that a file
// call that blocks (a slow device, a throttled page cache) never freezes
// them. A task touches no window. Destroying the worker waits for the task in
// flight.
class Worker {
public:
    virtual ~Worker() = default;
    // Starts `task`; only while no task is in flight.
    virtual void Start(std::function<void()> task) = 0;
    // Waits up to `milliseconds` for the task in flight to end. True when no
    // task is in flight; all that the task wrote can then be read. An
    // exception that left the task is thrown here.
    virtual bool WaitIdle(int milliseconds) = 0;
};

// The per-user settings store, addressed by key path; only default values.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // nullopt when the key is missing.
    virtual std::optional<WideString> ReadDefault(const WideString& keyPath) = 0;
    // Creates the key when it is missing.
    virtual void WriteDefault(const WideString& keyPath, const WideString& value) = 0;
};

// Identity of a file: two names with the same identity are the same file.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

enum class FileKind { Missing, Regular, Directory, Other };

// What a name or an open handle is. An input is known by its identity, size
// and modification time together: a file rewritten in place keeps its size
// and identity, but not its modification time.
struct FileStatus {
    FileKind kind = FileKind::Missing;
    FileId id;
    std::uint64_t size = 0; // of a regular file
    // The last write, in the system's own units (nanoseconds since 1970 on
    // POSIX, 100 ns since 1601 on Windows): only compared, never shown.
    std::int64_t modified = 0;
};

// A regular file directly inside a folder, links followed.
struct FolderEntry {
    WideString path; // the folder's path, a separator and `name`
    WideString name;
    // Marked hidden or system by the file system (Windows). POSIX marks
    // nothing: there a dot file is hidden by its name alone.
    bool hidden = false;
    // The name is not valid UTF-8 (possible on Linux): `path` and `name` show
    // it with U+FFFD and name no file.
    bool undecodable = false;
};

// What one look at a name and, for a regular file, one open of it tell.
struct MeasuredFile {
    // The look at the name, as Status gives it.
    FileStatus look;
    // What the handle of the one open says, where the look found a regular
    // file and the open was asked for; nullopt when no open was made or it
    // failed, and when the handle is not of a regular file (the name was
    // replaced between the look and the open).
    std::optional<FileStatus> opened;
};

// An open file: a descriptor on POSIX, a HANDLE on Windows. Pointer-sized, so
// that either fits; kInvalidFile (-1) is what a failed open gives on both.
enum class FileHandle : std::intptr_t {};
inline constexpr FileHandle kInvalidFile = FileHandle(-1);

// How the output's end came out: put in place; not put in place (the new
// file is gone and the name as it was); or put in place, though the system
// could not say that the new name is on the device.
enum class OutputEnd { Saved, NotSaved, SavedNotDurable };

struct OutputOutcome {
    OutputEnd end = OutputEnd::Saved;
    // The system's wording of the failure, unless Saved.
    std::string reason;
    // What of the replaced file the replacement could not keep (its
    // security, its streams), in words; empty when it kept all.
    std::string notKept;
};

// The output of a join while it is written: a new file that takes the
// output's name only when committed. Destroying it before the commit
// discards it: the new file goes, and the name holds what it held.
// One thread at a time uses it.
class PendingOutput {
public:
    virtual ~PendingOutput() = default;
    // The open file, for reading back what was written.
    virtual FileHandle Handle() const = 0;
    // Bytes written (possibly fewer than count), or -1 on failure.
    virtual std::int64_t Write(const void* buffer, std::uint32_t count) = 0;
    // FileSystem::CopyChunk from `input` into this output.
    virtual std::int64_t CopyFrom(FileHandle input, std::uint32_t count) = 0;
    // The system's wording of the last failed Write or CopyFrom.
    virtual std::string LastErrorText() const = 0;
    // All that can still fail without touching the name: the data flushed to
    // the device, the replaced file's permissions and attributes given to
    // it, the file closed. Slow on a slow device. NotSaved discards it.
    virtual OutputOutcome Seal() = 0;
    // Seals it where Seal has not run, then puts it in the place of its name
    // at once and durably.
    virtual OutputOutcome Commit() = 0;
};

// Why CreateOutput gave no output: it is not allowed or cannot be made
// (the reason is LastErrorText), or the file it would replace is open in
// another program that lets no one replace it.
enum class OutputRefusal { None, CannotOpen, InUse };

struct NewOutput {
    std::unique_ptr<PendingOutput> file;
    OutputRefusal refusal = OutputRefusal::None;
};

// Files by name and by low-level handle. Nothing here opens a FIFO, socket or
// device to look at it.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Follows symbolic links.
    virtual FileStatus Status(const WideString& name) = 0;
    // What the open file is now; Missing when the handle cannot be asked.
    virtual FileStatus StatusOf(FileHandle handle) = 0;
    // The file can be opened for reading (a non-regular file that exists counts
    // as openable without being opened).
    virtual bool CanOpenForReading(const WideString& name) = 0;
    // The file exists and can be opened for reading and writing; nothing is written.
    virtual bool CanOpenForUpdate(const WideString& name) = 0;
    // The size of a regular file that can be opened for reading; nullopt otherwise.
    virtual std::optional<std::uint64_t> MeasureSize(const WideString& name) = 0;
    // The output of a join is written into a new file beside the name it
    // will take (of its target, when the name is a symbolic link) and put in
    // the place of that name only once whole, so that every other end leaves
    // any file of that name as it was, and two joins into one name never mix.
    // What the commit would refuse (a name in use by another program, a
    // folder that takes no rename over it) is refused here. Temporary files
    // that earlier, killed joins left in that folder, and that no running
    // program holds, are removed first.
    virtual NewOutput CreateOutput(const WideString& name) = 0;
    // Gives the new output, before it is put in place, the strongest mark of
    // origin among its inputs: on Windows the zone of their Zone.Identifier
    // streams, so that an output made of a download is marked as one (an
    // internet zone beats an intranet zone, and so on). Nothing where the
    // system keeps no such mark, or the output's file system takes none; no
    // input with a mark leaves the output unmarked.
    virtual void CarryZoneMark(FileHandle output, const std::vector<WideString>& inputs) = 0;
    // Read only, existing regular files only; kInvalidFile otherwise.
    virtual FileHandle OpenInput(const WideString& name) = 0;
    // Bytes read (0 at the end), or -1 on failure.
    virtual std::int64_t Read(FileHandle handle, void* buffer, std::uint32_t count) = 0;
    // Reads up to count bytes at `offset` from the start of the file: bytes
    // read (fewer at the end, 0 at or past it), or -1 on failure. Where a
    // Read goes on from afterwards differs between systems: a handle is read
    // one way or the other, not both.
    virtual std::int64_t ReadAt(FileHandle handle, std::uint64_t offset, void* buffer, std::uint32_t count) = 0;
    // Bytes written (possibly fewer than count), or -1 on failure.
    virtual std::int64_t Write(FileHandle handle, const void* buffer, std::uint32_t count) = 0;
    // Copies up to count bytes from the input's position to the output's inside
    // the kernel. Bytes copied (0 at the end of the input), -1 on failure, or
    // kCopyUnsupported when these two files cannot be copied this way.
    virtual std::int64_t CopyChunk(FileHandle input, FileHandle output, std::uint32_t count) = 0;
    static constexpr std::int64_t kCopyUnsupported = -2;
    // False when the system reports a failure: on network and FUSE file
    // systems the last writes may fail only now. Closing kInvalidFile does
    // nothing and succeeds.
    virtual bool Close(FileHandle handle) = 0;
    // The regular files (links followed) directly inside the folder `dir`, in
    // no particular order, hidden ones included; nullopt when it cannot be read.
    virtual std::optional<std::vector<FolderEntry>> ListRegularFiles(const WideString& dir) = 0;
    // For each of `names`, in their order: a look (Status) and, where `open`
    // is set and the look finds a regular file, one open for reading whose
    // handle is asked what it is (StatusOf) and closed. Nothing else is
    // opened. A long list may be measured on several threads at once.
    virtual std::vector<MeasuredFile> MeasureFiles(const std::vector<WideString>& names, bool open) = 0;
    // The system's wording of the error of the last failed call.
    virtual std::string LastErrorText() = 0;
    // Creates or empties the file `name` in the current folder and writes `bytes`.
    // False when it cannot be opened.
    virtual bool WriteWholeFile(const std::string& name, const std::string& bytes) = 0;
};

// The application object and the services of the machine.
class Platform {
public:
    virtual ~Platform() = default;

    virtual void Initialize() = 0;
    virtual void SetTitle(const WideString& title) = 0;
    // Shows the main window and runs the event loop until it closes.
    virtual void Run(MainWindowView& mainWindow) = 0;
    // The report of an exception: a modal box with the application title.
    virtual void ShowException(const std::string& message) = 0;
    // A modal message box; the timer goes on ticking while it is open.
    virtual int ShowMessageBox(const WideString& text, const WideString& caption, int flags) = 0;
    // Queues `call` for the event loop, after what is already queued there.
    virtual void Post(std::function<void()> call) = 0;

    virtual std::unique_ptr<MainWindowView> CreateMainWindow(MainWindowEvents& events) = 0;
    virtual std::unique_ptr<ProgressWindowView> CreateProgressWindow(ProgressWindowEvents& events,
                                                                     MainWindowView& mainWindow) = 0;
    virtual std::unique_ptr<SaveDialog> CreateSaveDialog(MainWindowView& owner) = 0;
    virtual std::unique_ptr<OpenDialog> CreateOpenDialog(MainWindowView& owner) = 0;
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> tick) = 0;
    virtual std::unique_ptr<Worker> CreateWorker() = 0;
    // The progress on the main window's taskbar button or launcher entry.
    virtual std::unique_ptr<TaskbarProgress> CreateTaskbarProgress(MainWindowView& mainWindow) = 0;
    // A window of this program (the main window, the progress window, a box
    // or a dialog) is the active window of the desktop.
    virtual bool OwnWindowActive() = 0;
    // Tells a user who is elsewhere that something ended, `text` saying
    // what: a desktop notification on Linux, the main window's taskbar button
    // flashing on Windows. Nothing where the desktop has neither; it never
    // waits for the desktop.
    virtual void NotifyElsewhere(MainWindowView& mainWindow, const WideString& text) = 0;
    // Runs `task` on a thread of its own and handles the windows' events
    // until it has ended, so that file calls that block on a slow device
    // freeze nothing. The caller gates the windows; `task` touches none. An
    // exception that left the task is thrown here.
    virtual void RunInBackground(const std::function<void()>& task) = 0;

    virtual SettingsStore& Settings() = 0;
    virtual FileSystem& Files() = 0;
    // Free space, size limits, name comparison and hashing (CheckCalls.h).
    virtual CheckCalls& Checks() = 0;
    // The local time of day as a fraction of a day, in whole milliseconds.
    virtual double Time() = 0;
    // Seconds on a steady clock from an arbitrary start, readable from any
    // thread: what the join's worker measures its step's time budget by.
    virtual double SteadySeconds() = 0;
    // The operating system's version; false when it cannot be told.
    virtual bool GetVersion(int& major, int& minor) = 0;
    // The encoding in which the system gives file names, as a report of names
    // that are not valid in it names it.
    virtual const char* NameEncoding() const { return "UTF-8"; }
};

} // namespace platform
} // namespace tess
