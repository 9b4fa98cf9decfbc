// The Win32 file layer on real files: kinds and identities (hard links,
// other spellings), sizes beyond 4 GiB, sharing with other openers, opening
// and refusing with the system's wording, names beyond ASCII and beyond the
// classic path limit, and log.txt in the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {
namespace {

namespace fs = std::filesystem;
using platform::FileKind;
using platform::kInvalidFile;

// The system's own wording of an error, as the layer should give it: without
// the closing full stop and line break.
std::string Wording(DWORD error)
{
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  512, nullptr);
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.' ||
                          text[length - 1] == L' '))
        --length;
    return ToUtf8(FromWide(text, length));
}

class WinFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int count = 0;
        m_dir = fs::temp_directory_path() /
                ("tess-win32-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
        fs::create_directories(m_dir / "directory");
        Write(L"regular", "hello");
        Write(L"empty", "");
        ASSERT_TRUE(CreateHardLinkW((m_dir / "hardlink").c_str(), (m_dir / "regular").c_str(), nullptr));
    }
    void TearDown() override
    {
        std::error_code ignored;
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

    fs::path m_dir;
    WinFileSystem m_files;
};

// Every look at a name, by kind. A device name is not opened to look at it.
TEST_F(WinFilesTest, LooksAtEveryKindOfName)
{
    const struct {
        std::wstring name;
        FileKind kind;
        bool readable;
        bool updatable;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {(m_dir / L"regular").wstring(), FileKind::Regular, true, true, 5},
        {(m_dir / L"empty").wstring(), FileKind::Regular, true, true, 0},
        {(m_dir / L"directory").wstring(), FileKind::Directory, true, false, std::nullopt},
        {(m_dir / L"missing").wstring(), FileKind::Missing, false, false, std::nullopt},
        {(m_dir / L"regular\\through-file").wstring(), FileKind::Missing, false, false, std::nullopt},
        {L"\\\\.\\NUL", FileKind::Other, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(FromWide(c.name.c_str())));
        const WideString name = FromWide(c.name.c_str());
        EXPECT_EQ(m_files.Status(name).kind, c.kind);
        EXPECT_EQ(m_files.CanOpenForReading(name), c.readable);
        EXPECT_EQ(m_files.CanOpenForUpdate(name), c.updatable);
        EXPECT_EQ(m_files.MeasureSize(name), c.size);
    }
}

// The volume serial number and the file index name the file, however reached.
TEST_F(WinFilesTest, HardLinksAndOtherSpellingsShareTheIdentity)
{
    const auto regular = m_files.Status(Name(L"regular")).id;
    EXPECT_EQ(m_files.Status(Name(L"hardlink")).id, regular);
    std::wstring forward = (m_dir / L"regular").wstring();
    for (wchar_t& c : forward)
        c = c == L'\\' ? L'/' : c;
    EXPECT_EQ(m_files.Status(FromWide(forward.c_str())).id, regular);
    EXPECT_EQ(m_files.Status(Name(L"directory\\..\\regular")).id, regular);
    EXPECT_NE(m_files.Status(Name(L"empty")).id, regular);
}

TEST_F(WinFilesTest, MeasuresSizesBeyondFourGibibytes)
{
    const std::uint64_t size = (5ULL << 30) + 7;
    const HANDLE file =
        CreateFileW((m_dir / L"large").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = LONGLONG(size);
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    EXPECT_EQ(m_files.MeasureSize(Name(L"large")), size);
}

TEST_F(WinFilesTest, OpenOutputCreatesOrEmptiesRegularFilesOnly)
{
    const auto created = m_files.OpenOutput(Name(L"new"));
    ASSERT_NE(created, kInvalidFile);
    EXPECT_EQ(m_files.Write(created, "abc", 3), 3);
    m_files.Close(created);
    EXPECT_EQ(Contents(L"new"), "abc");

    const auto emptied = m_files.OpenOutput(Name(L"regular"));
    ASSERT_NE(emptied, kInvalidFile);
    m_files.Close(emptied);
    EXPECT_EQ(Contents(L"regular"), "");

    const struct {
        const wchar_t* leaf;
        DWORD error;
    } refused[] = {
        {L"directory", ERROR_ACCESS_DENIED},
        {L"no-such-dir\\out", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(ToUtf8(FromWide(r.leaf)));
        EXPECT_EQ(m_files.OpenOutput(Name(r.leaf)), kInvalidFile);
        EXPECT_EQ(m_files.LastErrorText(), Wording(r.error));
    }
}

TEST_F(WinFilesTest, OpenInputTakesExistingRegularFilesOnly)
{
    const auto in = m_files.OpenInput(Name(L"hardlink"));
    ASSERT_NE(in, kInvalidFile);
    char buffer[16];
    EXPECT_EQ(m_files.Read(in, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(m_files.Read(in, buffer, sizeof buffer), 0);
    m_files.Close(in);

    const struct {
        const wchar_t* leaf;
        DWORD error;
    } refused[] = {
        {L"directory", ERROR_ACCESS_DENIED},
        {L"missing", ERROR_FILE_NOT_FOUND},
        {L"no-such-dir\\missing", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(ToUtf8(FromWide(r.leaf)));
        EXPECT_EQ(m_files.OpenInput(Name(r.leaf)), kInvalidFile);
        EXPECT_EQ(m_files.LastErrorText(), Wording(r.error));
    }
}

// The join reads its inputs while others read or write them, and tests an
// input open for update while it is open for reading; a program that shares
// nothing keeps the file to itself.
TEST_F(WinFilesTest, SharesReadingAndWritingWithOtherOpeners)
{
    const auto in = m_files.OpenInput(Name(L"regular"));
    ASSERT_NE(in, kInvalidFile);
    EXPECT_TRUE(m_files.CanOpenForUpdate(Name(L"regular")));
    const auto secondReader = m_files.OpenInput(Name(L"regular"));
    EXPECT_NE(secondReader, kInvalidFile);
    m_files.Close(secondReader);
    m_files.Close(in);

    const HANDLE writer = CreateFileW((m_dir / L"regular").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const auto whileWritten = m_files.OpenInput(Name(L"regular"));
    EXPECT_NE(whileWritten, kInvalidFile);
    m_files.Close(whileWritten);
    CloseHandle(writer);

    const HANDLE exclusive = CreateFileW((m_dir / L"regular").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_EQ(m_files.OpenInput(Name(L"regular")), kInvalidFile);
    EXPECT_EQ(m_files.LastErrorText(), Wording(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(m_files.CanOpenForReading(Name(L"regular")));
    EXPECT_FALSE(m_files.MeasureSize(Name(L"regular")).has_value());
    EXPECT_EQ(m_files.OpenOutput(Name(L"regular")), kInvalidFile);
    CloseHandle(exclusive);
}

TEST_F(WinFilesTest, FailedReadsAndWritesKeepTheSystemsWording)
{
    char buffer[4];
    EXPECT_EQ(m_files.Read(kInvalidFile, buffer, sizeof buffer), -1);
    EXPECT_EQ(m_files.LastErrorText(), Wording(ERROR_INVALID_HANDLE));
    const auto in = m_files.OpenInput(Name(L"regular"));
    EXPECT_EQ(m_files.Write(in, "x", 1), -1);
    EXPECT_EQ(m_files.LastErrorText(), Wording(ERROR_ACCESS_DENIED));
    EXPECT_EQ(m_files.CopyChunk(in, in, 1), platform::FileSystem::kCopyUnsupported);
    m_files.Close(in);
    m_files.Close(kInvalidFile); // nothing happens
    EXPECT_EQ(Contents(L"regular"), "hello");
    // A failed open gives the handle Windows itself calls invalid.
    EXPECT_EQ(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(kInvalidFile)), INVALID_HANDLE_VALUE);
}

TEST_F(WinFilesTest, NamesBeyondAsciiAndBeyondTheClassicLimit)
{
    const WideString name = Name(L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600.bin");
    const auto out = m_files.OpenOutput(name);
    ASSERT_NE(out, kInvalidFile);
    m_files.Close(out);
    EXPECT_TRUE(fs::exists(m_dir / L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600.bin"));
    EXPECT_EQ(m_files.Status(name).kind, FileKind::Regular);

    // A folder whose full name alone is longer than 260 characters.
    const std::wstring folder = L"\\\\?\\" + (m_dir / std::wstring(120, L'a') / std::wstring(120, L'b')).wstring();
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + (m_dir / std::wstring(120, L'a')).wstring()).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const WideString longName = Name(std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b') + L"\\joined.bin");
    ASSERT_GT(longName.size(), std::size_t(MAX_PATH));
    const auto longOut = m_files.OpenOutput(longName);
    ASSERT_NE(longOut, kInvalidFile);
    EXPECT_EQ(m_files.Write(longOut, "long", 4), 4);
    m_files.Close(longOut);
    EXPECT_EQ(m_files.MeasureSize(longName), 4u);
    EXPECT_EQ(m_files.Status(longName).kind, FileKind::Regular);

    // Only the extended form removes them again.
    EXPECT_TRUE(DeleteFileW((folder + L"\\joined.bin").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

TEST(LongPathNameTest, GivesLongAbsoluteNamesTheExtendedForm)
{
    const std::wstring deep = L"C:\\" + std::wstring(300, L'x');
    const struct {
        std::wstring name;
        std::wstring expected;
    } cases[] = {
        {L"C:\\short\\name.bin", L"C:\\short\\name.bin"},
        {deep, L"\\\\?\\" + deep},
        {L"C:\\" + std::wstring(300, L'y') + L"\\..\\z", L"\\\\?\\C:\\z"},
        {L"\\\\server\\share\\" + std::wstring(300, L'u'), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'u')},
        {L"\\\\?\\" + deep, L"\\\\?\\" + deep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongPathName(FromWide(c.name.c_str())), c.expected) << ToUtf8(FromWide(c.name.c_str()));
}

TEST_F(WinFilesTest, WriteWholeFileWritesInTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    Write(L"log.txt", "an older and longer text");
    const bool written = m_files.WriteWholeFile("log.txt", "Cannot open \"C:\\x\"");
    const bool refused = m_files.WriteWholeFile("no-such-dir\\log.txt", "x");
    fs::current_path(before);
    EXPECT_TRUE(written);
    EXPECT_EQ(Contents(L"log.txt"), "Cannot open \"C:\\x\"");
    EXPECT_FALSE(refused);
}

} // namespace
} // namespace tess::win32
