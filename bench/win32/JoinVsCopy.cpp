// The Windows program's join against `cmd /c copy /b` of the same files under
// the same system, in one run: three parts of the given size (300 MB unless
// told), joined by the real logic on the real Win32 windows, timer and files
// (only the save dialog and the message boxes are answered by the
// benchmark), and copied by cmd into one file. Both outputs are checked to be
// the parts joined. Prints `name: value unit` lines; asserts nothing.
//
// With `readonly` first, it times instead the join of the same parts with
// the read-only attribute (which the probe cannot open for update, so that
// they get the small chunk) against the join of them writable, alternated.
//
//   bench_join_vs_copy.exe [part-MB] [runs]
//   bench_join_vs_copy.exe readonly [part-MB] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinPlatform.h"
#include "platform/win32/WinText.h"
#include "shell/Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;
using tess::WideString;

class ChosenName : public tess::platform::SaveDialog {
public:
    explicit ChosenName(WideString name) : m_name(std::move(name)) {}
    void SetInitialDir(const WideString&) override {}
    // The benchmark names its own output.
    void SetInitialFileName(const WideString&) override {}
    bool Execute() override { return true; }
    WideString FileName() const override { return m_name; }

private:
    WideString m_name;
};

// The real platform, with the save dialog and the boxes answered: Yes or OK,
// and the end box also ends the event loop.
class AnsweringPlatform : public tess::win32::WinPlatform {
public:
    WideString output;
    std::vector<WideString> texts;
    Clock::time_point ended;

    int ShowMessageBox(const WideString& text, const WideString& caption, int flags) override
    {
        texts.push_back(text);
        if (caption == u"Info") {
            ended = Clock::now();
            PostQuitMessage(0);
            return tess::Answer::Ok;
        }
        (void)flags;
        return tess::Answer::Yes;
    }
    std::unique_ptr<tess::platform::SaveDialog> CreateSaveDialog(tess::platform::MainWindowView&) override
    {
        return std::make_unique<ChosenName>(output);
    }
    // Runs after each tick of the join timer, when set.
    std::function<void()> afterTick;
    std::unique_ptr<tess::platform::Timer> CreateTimer(std::function<void()> tick) override
    {
        return WinPlatform::CreateTimer([this, tick = std::move(tick)] {
            tick();
            if (afterTick)
                afterTick();
        });
    }
};

bool WritePart(const std::wstring& name, std::uint64_t bytes, unsigned seed)
{
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<unsigned> block(1 << 18);
    bool ok = true;
    for (std::uint64_t done = 0; ok && done < bytes;) {
        for (unsigned& word : block)
            word = seed = seed * 1664525u + 1013904223u;
        const DWORD count = DWORD(std::min<std::uint64_t>(bytes - done, block.size() * sizeof(unsigned)));
        DWORD written = 0;
        ok = WriteFile(file, block.data(), count, &written, nullptr) && written == count;
        done += count;
    }
    CloseHandle(file);
    return ok;
}

// True when `output` holds the parts one after the other.
bool IsJoined(const std::wstring& output, const std::vector<std::wstring>& parts)
{
    const HANDLE joined =
        CreateFileW(output.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (joined == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> a(1 << 20);
    std::vector<char> b(1 << 20);
    bool same = true;
    for (const std::wstring& name : parts) {
        const HANDLE part =
            CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD got = 0;
        while (same && ReadFile(part, a.data(), DWORD(a.size()), &got, nullptr) && got > 0) {
            DWORD other = 0;
            same = ReadFile(joined, b.data(), got, &other, nullptr) && other == got &&
                   std::equal(a.begin(), a.begin() + got, b.begin());
        }
        CloseHandle(part);
    }
    DWORD extra = 0;
    same = same && ReadFile(joined, b.data(), 1, &extra, nullptr) && extra == 0;
    CloseHandle(joined);
    return same;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

struct JoinRun {
    double seconds = 0;
    std::int32_t chunkSize = 0; // what the probe chose
};

// With `smallChunk`, the join takes the small chunk once the probe has
// chosen, whatever it chose.
JoinRun TimedJoin(const std::vector<std::wstring>& parts, const std::wstring& output, bool smallChunk = false)
{
    DeleteFileW(output.c_str());
    AnsweringPlatform platform;
    platform.output = tess::win32::FromWide(output.c_str());
    tess::TForm1 form(platform);
    if (smallChunk) {
        platform.afterTick = [&form] {
            if (form.Joining && form.Join.State != tess::TickState::Probing)
                form.Join.ChunkSize = tess::kSmallChunk;
        };
    }
    std::vector<WideString> names;
    for (const std::wstring& part : parts)
        names.push_back(tess::win32::FromWide(part.c_str()));
    form.AddFileNames(names);
    Clock::time_point started;
    platform.Post([&] {
        started = Clock::now();
        form.OnSaveAs();
    });
    platform.Run(*form.View);
    if (platform.texts.empty() || platform.texts.back().rfind(u"Joining finished", 0) != 0) {
        std::fprintf(stderr, "the join did not finish: %s\n",
                     platform.texts.empty() ? "no box" : tess::win32::ToUtf8(platform.texts.back()).c_str());
        std::exit(1);
    }
    return {Seconds(platform.ended - started), form.Join.ChunkSize};
}

double JoinOnce(const std::vector<std::wstring>& parts, const std::wstring& output)
{
    return TimedJoin(parts, output).seconds;
}

bool SetReadOnly(const std::vector<std::wstring>& parts, bool readOnly)
{
    for (const std::wstring& part : parts) {
        if (!SetFileAttributesW(part.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL))
            return false;
    }
    return true;
}

double CopyOnce(const std::vector<std::wstring>& parts, const std::wstring& output)
{
    DeleteFileW(output.c_str());
    std::wstring command = L"cmd.exe /c copy /b \"" + parts[0] + L"\"";
    for (std::size_t i = 1; i < parts.size(); ++i)
        command += L" + \"" + parts[i] + L"\"";
    command += L" \"" + output + L"\" >nul";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const Clock::time_point started = Clock::now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start cmd (error %lu)\n", GetLastError());
        std::exit(1);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = Seconds(Clock::now() - started);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Whether the system refuses to open `name` for update, as Windows refuses
// a file with the read-only attribute; Wine running as root does not.
bool RefusesUpdate(const std::wstring& name)
{
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(file);
    return false;
}

// The join of read-only parts against the join of the same parts writable.
bool ReadOnlyAgainstWritable(const std::vector<std::wstring>& parts, const std::wstring& joined, std::uint64_t partMb,
                             int runs)
{
    SetReadOnly(parts, true);
    const bool refused = RefusesUpdate(parts[0]);
    SetReadOnly(parts, false);
    if (!refused)
        std::printf("# this system opens a read-only part for update (Wine as root), so the probe gives it the"
                    " large chunk: the read-only joins take the small chunk, as on Windows, after the probe\n");
    std::vector<double> writable;
    std::vector<double> readOnly;
    std::vector<double> ratios;
    JoinRun lastWritable;
    JoinRun lastReadOnly;
    // The first join pays for what is done once (the parts into the cache).
    JoinOnce(parts, joined);
    bool right = true;
    for (int run = 0; run < runs; ++run) {
        lastWritable = TimedJoin(parts, joined);
        if (!SetReadOnly(parts, true)) {
            std::fprintf(stderr, "cannot mark the parts read-only (error %lu)\n", GetLastError());
            std::exit(1);
        }
        lastReadOnly = TimedJoin(parts, joined, !refused);
        SetReadOnly(parts, false);
        right = right && IsJoined(joined, parts);
        std::printf("# run %d: writable %.3f s, read-only %.3f s\n", run + 1, lastWritable.seconds,
                    lastReadOnly.seconds);
        writable.push_back(lastWritable.seconds);
        readOnly.push_back(lastReadOnly.seconds);
        ratios.push_back(lastWritable.seconds / lastReadOnly.seconds);
    }
    const double mb = 3.0 * double(partMb);
    std::printf("win_parts: 3 x %llu MB, %d runs each, medians\n", static_cast<unsigned long long>(partMb), runs);
    std::printf("win_chunk_bytes: writable %ld, read-only %ld\n", static_cast<long>(lastWritable.chunkSize),
                static_cast<long>(lastReadOnly.chunkSize));
    std::printf("win_writable_join_seconds: %.3f s  (%.1f MB/s)\n", Median(writable), mb / Median(writable));
    std::printf("win_readonly_join_seconds: %.3f s  (%.1f MB/s)\n", Median(readOnly), mb / Median(readOnly));
    std::printf("readonly_vs_writable: %.3f x  (median of the runs' ratios, target >= 0.9)\n", Median(ratios));
    std::printf("win_outputs_checked: read-only join %s\n", right ? "right" : "WRONG");
    return right;
}

} // namespace

int main(int argc, char** argv)
{
    const bool readOnlyMode = argc > 1 && std::string(argv[1]) == "readonly";
    if (readOnlyMode) {
        --argc;
        ++argv;
    }
    const std::uint64_t partMb = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 300;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"tess-join-vs-copy-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    std::vector<std::wstring> parts;
    for (int i = 1; i <= 3; ++i) {
        parts.push_back(dir + L"\\part" + std::to_wstring(i) + L".bin");
        if (!WritePart(parts.back(), partMb * 1000 * 1000, unsigned(i))) {
            std::fprintf(stderr, "cannot write the parts\n");
            return 1;
        }
    }
    const std::wstring joined = dir + L"\\joined.bin";
    const std::wstring copied = dir + L"\\copied.bin";
    if (readOnlyMode) {
        const bool right = ReadOnlyAgainstWritable(parts, joined, partMb, runs);
        SetReadOnly(parts, false);
        for (const std::wstring& name : {joined, parts[0], parts[1], parts[2]})
            DeleteFileW(name.c_str());
        RemoveDirectoryW(dir.c_str());
        return right ? 0 : 1;
    }
    std::vector<double> join;
    std::vector<double> copy;
    // Alternated, so that both meet the same cache and the same load.
    for (int run = 0; run < runs; ++run) {
        join.push_back(JoinOnce(parts, joined));
        copy.push_back(CopyOnce(parts, copied));
    }
    const bool joinRight = IsJoined(joined, parts);
    const bool copyRight = IsJoined(copied, parts);
    const double mb = 3.0 * double(partMb);
    std::printf("win_parts: 3 x %llu MB, %d runs each, medians\n", static_cast<unsigned long long>(partMb), runs);
    std::printf("win_join_seconds: %.3f s  (%.1f MB/s)\n", Median(join), mb / Median(join));
    std::printf("win_copy_b_seconds: %.3f s  (%.1f MB/s)\n", Median(copy), mb / Median(copy));
    std::printf("win_join_vs_copy_b: %.2f x the time of copy /b\n", Median(join) / Median(copy));
    std::printf("win_outputs_checked: join %s, copy /b %s\n", joinRight ? "right" : "WRONG",
                copyRight ? "right" : "WRONG");
    for (const std::wstring& name : {joined, copied, parts[0], parts[1], parts[2]})
        DeleteFileW(name.c_str());
    RemoveDirectoryW(dir.c_str());
    return joinRight && copyRight ? 0 : 1;
}
