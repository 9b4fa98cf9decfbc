// The Win32 file layer on real files, beyond the contract of every file layer
// (WinFilesContractTest.cpp): devices, other spellings of a name, sharing with
// other openers, missing folders, and names beyond the classic path limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SystemWording.h"
#include "TestFolder.h"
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
        fs::create_directories(m_dir / "directory");
        Write(L"regular", "hello");
        Write(L"empty", "");
    }

    WideString Name(const std::wstring& leaf) const { return m_folder.Name(leaf); }
    void Write(const std::wstring& leaf, const std::string& bytes) const { m_folder.Write(leaf, bytes); }

    const TestFolder m_folder{"tess-win32-"};
    const fs::path m_dir = m_folder.Path();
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

// Windows drops a trailing dot or space from a name unless it is given in the
// extended form: "p." would open "p". Each of these names its own file.
TEST_F(WinFilesTest, TrailingDotsAndSpacesNameTheirOwnFile)
{
    // Removed by their exact names however the test ends: the folder's own
    // removal would see "p." and never find it.
    const struct RemoveExact {
        fs::path dir;
        ~RemoveExact()
        {
            for (const wchar_t* leaf : {L"p.", L"q ", L"r. .", L"s."})
                DeleteFileW((L"\\\\?\\" + (dir / leaf).wstring()).c_str());
        }
    } removeExact{m_dir};
    const auto writeExact = [this](const std::wstring& leaf, const std::string& bytes) {
        const UniqueHandle file(CreateFileW((L"\\\\?\\" + (m_dir / leaf).wstring()).c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        return file && WriteFile(file.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    };
    Write(L"p", "plain p");
    Write(L"q", "plain q");
    ASSERT_TRUE(writeExact(L"p.", "dotted"));
    ASSERT_TRUE(writeExact(L"q ", "spaced!"));
    ASSERT_TRUE(writeExact(L"r. .", "mixed"));
    const struct {
        std::wstring leaf;
        std::string bytes;
    } cases[] = {{L"p.", "dotted"}, {L"q ", "spaced!"}, {L"r. .", "mixed"}, {L"p", "plain p"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(FromWide(c.leaf.c_str())));
        EXPECT_EQ(m_files.MeasureSize(Name(c.leaf)), c.bytes.size());
        const auto in = m_files.OpenInput(Name(c.leaf));
        ASSERT_NE(in, kInvalidFile);
        std::string read(64, '\0');
        read.resize(std::size_t(std::max<std::int64_t>(0, m_files.Read(in, read.data(), 64))));
        m_files.Close(in);
        EXPECT_EQ(read, c.bytes);
    }
    EXPECT_NE(m_files.Status(Name(L"p.")).id, m_files.Status(Name(L"p")).id);
    // Made relative to the current folder, the name keeps its dot.
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    const WideString relative = FullPath(u"p.");
    fs::current_path(before);
    EXPECT_EQ(relative, Name(L"p."));

    // The output takes the name as it is, and leaves "s" alone.
    Write(L"s", "untouched");
    const auto out = m_files.CreateOutput(Name(L"s.")).file;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Write("new", 3), 3);
    EXPECT_EQ(out->Commit().end, platform::OutputEnd::Saved);
    EXPECT_EQ(m_files.MeasureSize(Name(L"s.")), 3u);
    EXPECT_EQ(m_files.MeasureSize(Name(L"s")), 9u);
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
        // A trailing dot or space is kept only in the extended form.
        {L"C:\\dir\\p.", L"\\\\?\\C:\\dir\\p."},
        {L"C:\\dir\\q ", L"\\\\?\\C:\\dir\\q "},
        {L"C:/dir/sub/../p.", L"\\\\?\\C:\\dir\\p."},
        {L"\\\\server\\share\\p.", L"\\\\?\\UNC\\server\\share\\p."},
        {L"C:\\dir\\..", L"C:\\dir\\.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongPathName(FromWide(c.name.c_str())), c.expected) << ToUtf8(FromWide(c.name.c_str()));
}

} // namespace
} // namespace tess::win32
