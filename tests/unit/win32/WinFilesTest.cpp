// The Win32 file layer on real files, beyond the contract of every file layer
// (WinFilesContractTest.cpp): devices, other spellings of a name, sharing with
// other openers, missing folders, and names beyond the classic path limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SystemWording.h"
#include "platform/win32/WinApi.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {
namespace {

namespace fs = std::filesystem;
using platform::FileKind;
using platform::kInvalidFile;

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

    fs::path m_dir;
    WinFileSystem m_files;
};

// The volume serial number and the file index name the file, however spelt.
TEST_F(WinFilesTest, OtherSpellingsShareTheIdentity)
{
    const auto regular = m_files.Status(Name(L"regular")).id;
    std::wstring forward = (m_dir / L"regular").wstring();
    for (wchar_t& c : forward)
        c = c == L'\\' ? L'/' : c;
    EXPECT_EQ(m_files.Status(FromWide(forward.c_str())).id, regular);
    EXPECT_EQ(m_files.Status(Name(L"directory\\..\\regular")).id, regular);
}

// Nothing is created or opened in a folder that does not exist.
TEST_F(WinFilesTest, RefusesNamesInAMissingFolder)
{
    EXPECT_EQ(m_files.CreateOutput(Name(L"no-such-dir\\out")).file, nullptr);
    EXPECT_EQ(m_files.LastErrorText(), Wording(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(m_files.OpenInput(Name(L"no-such-dir\\missing")), kInvalidFile);
    EXPECT_EQ(m_files.LastErrorText(), Wording(ERROR_PATH_NOT_FOUND));
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    const bool written = m_files.WriteWholeFile("no-such-dir\\log.txt", "x");
    fs::current_path(before);
    EXPECT_FALSE(written);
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
    EXPECT_EQ(m_files.CreateOutput(Name(L"regular")).refusal, platform::OutputRefusal::InUse);
    CloseHandle(exclusive);
}

TEST_F(WinFilesTest, CopiesNothingInTheKernel)
{
    const auto in = m_files.OpenInput(Name(L"regular"));
    EXPECT_EQ(m_files.CopyChunk(in, in, 1), platform::FileSystem::kCopyUnsupported);
    m_files.Close(in);
    // A failed open gives the handle Windows itself calls invalid.
    EXPECT_EQ(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(kInvalidFile)), INVALID_HANDLE_VALUE);
}

TEST_F(WinFilesTest, NamesBeyondTheClassicLimit)
{
    // A folder whose full name alone is longer than 260 characters.
    const std::wstring folder = L"\\\\?\\" + (m_dir / std::wstring(120, L'a') / std::wstring(120, L'b')).wstring();
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + (m_dir / std::wstring(120, L'a')).wstring()).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const WideString longName = Name(std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b') + L"\\joined.bin");
    ASSERT_GT(longName.size(), std::size_t(MAX_PATH));
    const auto longOut = m_files.CreateOutput(longName).file;
    ASSERT_NE(longOut, nullptr);
    EXPECT_EQ(longOut->Write("long", 4), 4);
    EXPECT_EQ(longOut->Commit().end, platform::OutputEnd::Saved);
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

} // namespace
} // namespace tess::win32
