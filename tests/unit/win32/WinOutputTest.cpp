// What the Win32 layer's output asks of the system, on real files under the
// real system calls, seen through a recording seam: the flush, the
// replacement that keeps the old file's attributes (ReplaceFileW) or the
// move with write-through, the new output not left hidden, a close that
// fails, a file in use refused before the join, and the temporary files a
// killed join left removed by the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinOutput.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {
namespace {

namespace fs = std::filesystem;
using platform::OutputEnd;

// Every call of the output's end, in order, with the flags that matter;
// each goes on to the system unless the test makes it fail.
struct Recorder {
    static inline std::vector<std::string> calls;
    static inline bool failClose = false;
    static inline bool failReplace = false; // ReplaceFileW as a file system without it
    // The next calls of ReplaceFileW meet a scanner that holds the file.
    static inline int sharingViolations = 0;

    static BOOL WINAPI Flush(HANDLE file)
    {
        calls.push_back("flush");
        return FlushFileBuffers(file);
    }
    static BOOL WINAPI Close(HANDLE file)
    {
        calls.push_back("close");
        const BOOL closed = CloseHandle(file);
        if (failClose) {
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        return closed;
    }
    static BOOL WINAPI SetInfo(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)
    {
        const DWORD attributes = static_cast<FILE_BASIC_INFO*>(info)->FileAttributes;
        calls.push_back((attributes & FILE_ATTRIBUTE_HIDDEN) ? "attributes hidden" : "attributes");
        return SetFileInformationByHandle(file, kind, info, size);
    }
    static BOOL WINAPI Replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID a, LPVOID b)
    {
        calls.push_back("replace");
        if (sharingViolations > 0) {
            --sharingViolations;
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        if (failReplace) {
            SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        return ReplaceFileW(replaced, replacement, backup, flags, a, b);
    }
    static BOOL WINAPI Move(LPCWSTR from, LPCWSTR to, DWORD flags)
    {
        const bool through = flags & MOVEFILE_WRITE_THROUGH;
        const bool replacing = flags & MOVEFILE_REPLACE_EXISTING;
        calls.push_back(std::string("move") + (through ? " write-through" : "") + (replacing ? " replacing" : ""));
        return MoveFileExW(from, to, flags);
    }
    static OutputCalls Calls() { return {&Flush, &Close, &SetInfo, &Replace, &Move}; }
    static void Reset()
    {
        calls.clear();
        failClose = failReplace = false;
        sharingViolations = 0;
    }
};

class WinOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int count = 0;
        Recorder::Reset();
        m_dir = fs::temp_directory_path() /
                ("tess-output-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_dir, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(m_dir, ignored);
    }
    WideString Name(const std::wstring& leaf) const { return FromWide((m_dir / leaf).c_str()); }
    void Write(const std::wstring& leaf, const std::string& bytes) const
    {
        std::ofstream(m_dir / leaf, std::ios::binary) << bytes;
    }
    std::string Contents(const std::wstring& leaf) const
    {
        std::ifstream in(m_dir / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    DWORD Attributes(const std::wstring& leaf) const { return GetFileAttributesW((m_dir / leaf).c_str()); }
    std::vector<std::wstring> Leaves() const
    {
        std::vector<std::wstring> leaves;
        for (const auto& entry : fs::directory_iterator(m_dir))
            leaves.push_back(entry.path().filename().wstring());
        std::sort(leaves.begin(), leaves.end());
        return leaves;
    }

    fs::path m_dir;
    WinFileSystem m_files{Recorder::Calls()};
};

// The calls of a commit, in order, and what the name holds afterwards.
TEST_F(WinOutputTest, FlushesThenReplacesKeepingTheAttributesOrMovesWithWriteThrough)
{
    Write(L"old", "old");
    ASSERT_TRUE(SetFileAttributesW((m_dir / L"old").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const struct {
        const wchar_t* leaf;
        bool replaceRefused;
        std::vector<std::string> calls;
        DWORD attributes; // of the file in place, among hidden and system
        std::string notKept;
    } cases[] = {
        {L"new", false, {"flush", "attributes", "close", "move write-through replacing"}, 0, ""},
        {L"old",
         false,
         {"flush", "attributes hidden", "close", "replace", "flush"},
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         ""},
        {L"old",
         true,
         {"flush", "attributes hidden", "close", "replace", "move write-through replacing"},
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         "security and streams"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calls.back() + (c.replaceRefused ? ", replace refused" : ""));
        Recorder::Reset();
        Recorder::failReplace = c.replaceRefused;
        const auto out = m_files.CreateOutput(Name(c.leaf)).file;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("joined", 6), 6);
        const platform::OutputOutcome outcome = out->Commit();
        EXPECT_EQ(outcome.end, OutputEnd::Saved) << outcome.reason;
        EXPECT_EQ(outcome.notKept, c.notKept);
        EXPECT_EQ(Recorder::calls, c.calls);
        EXPECT_EQ(Contents(c.leaf), "joined");
        EXPECT_EQ(Attributes(c.leaf) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), c.attributes);
    }
    EXPECT_EQ(Leaves(), (std::vector<std::wstring>{L"new", L"old"})) << "a temporary file was left behind";
}

// A scanner that opens the old file for a moment is waited out; one that
// keeps it fails the join, and the old file stays.
TEST_F(WinOutputTest, TheReplacementIsTriedAgainWhileAScannerHoldsTheFile)
{
    const struct {
        int violations;
        OutputEnd end;
        std::string contents;
        std::size_t replaceCalls;
    } cases[] = {{2, OutputEnd::Saved, "joined", 3}, {1000, OutputEnd::NotSaved, "old", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.violations);
        Write(L"old", "old");
        Recorder::Reset();
        Recorder::sharingViolations = c.violations;
        const auto out = m_files.CreateOutput(Name(L"old")).file;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("joined", 6), 6);
        const platform::OutputOutcome outcome = out->Commit();
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(std::count(Recorder::calls.begin(), Recorder::calls.end(), "replace"),
                  static_cast<std::ptrdiff_t>(c.replaceCalls));
        EXPECT_EQ(Contents(L"old"), c.contents);
        EXPECT_EQ(Leaves(), std::vector<std::wstring>{L"old"});
    }
}

// A close that fails (the last writes of a network drive) puts nothing in
// place and leaves nothing behind.
TEST_F(WinOutputTest, AFailedCloseKeepsTheOldFile)
{
    Write(L"old", "old");
    Recorder::failClose = true;
    const auto out = m_files.CreateOutput(Name(L"old")).file;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Write("joined", 6), 6);
    const platform::OutputOutcome outcome = out->Commit();
    EXPECT_EQ(outcome.end, OutputEnd::NotSaved);
    EXPECT_EQ(outcome.reason, ErrorText(ERROR_DISK_FULL));
    EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"flush", "attributes", "close"}));
    EXPECT_EQ(Contents(L"old"), "old");
    EXPECT_EQ(Leaves(), std::vector<std::wstring>{L"old"});
}

// A program that holds the old file open without sharing its deletion (as
// the C runtime's fopen does) makes the replacement impossible: refused
// before the join, as in use. One that shares deletion stops nothing.
TEST_F(WinOutputTest, AFileInUseIsRefusedBeforeTheJoin)
{
    Write(L"old", "old");
    const struct {
        const char* what;
        DWORD share;
        platform::OutputRefusal refusal;
    } cases[] = {
        {"read and write shared", FILE_SHARE_READ | FILE_SHARE_WRITE, platform::OutputRefusal::InUse},
        {"nothing shared", 0, platform::OutputRefusal::InUse},
        {"deletion shared too", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, platform::OutputRefusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UniqueHandle holder(CreateFileW((m_dir / L"old").c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        const platform::NewOutput created = m_files.CreateOutput(Name(L"old"));
        EXPECT_EQ(created.refusal, c.refusal);
        EXPECT_EQ(created.file == nullptr, c.refusal != platform::OutputRefusal::None);
        if (c.refusal == platform::OutputRefusal::InUse) {
            EXPECT_EQ(m_files.LastErrorText(), ErrorText(ERROR_SHARING_VIOLATION));
        }
    }
    EXPECT_EQ(Contents(L"old"), "old");
}

// A temporary file that a killed join left is removed by the next join into
// its folder; one that a running join holds, and files of other names, stay.
TEST_F(WinOutputTest, TheNextJoinRemovesTheLeftoversOfAKilledOne)
{
    Write(L".movie.mkv.0123456789abcdef.tmp", "left by a killed join");
    Write(L".movie.mkv.tmp", "not ours");
    Write(L"notes.0123456789abcdef.tmp", "not ours either");
    const auto running = m_files.CreateOutput(Name(L"movie.mkv")).file;
    ASSERT_NE(running, nullptr);
    const std::vector<std::wstring> whileRunning = Leaves();
    EXPECT_EQ(std::count(whileRunning.begin(), whileRunning.end(), L".movie.mkv.0123456789abcdef.tmp"), 0);
    EXPECT_EQ(whileRunning.size(), 3u) << "the running join's own file, and the two that are not ours";

    const auto next = m_files.CreateOutput(Name(L"other.bin")).file;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Leaves().size(), 4u) << "the running join's file was removed";
    EXPECT_EQ(running->Write("x", 1), 1);
    EXPECT_EQ(running->Commit().end, OutputEnd::Saved);
    EXPECT_EQ(Contents(L"movie.mkv"), "x");
}

} // namespace
} // namespace tess::win32
