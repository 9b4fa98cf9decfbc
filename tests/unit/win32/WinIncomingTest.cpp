// Names as they come in from Explorer: made whole against the current folder
// whatever their length, and a folder's listing that tells which files
// Windows marks hidden or system.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/win32/WinFiles.h"
#include "platform/win32/WinIncoming.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {
namespace {

namespace fs = std::filesystem;

class WinIncomingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("tess-incoming-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(m_dir);
        m_saved = fs::current_path();
        fs::current_path(m_dir);
    }
    void TearDown() override
    {
        fs::current_path(m_saved);
        fs::remove_all(m_dir);
    }
    WideString Under(const std::wstring& name) const { return FromWide((m_dir / name).wstring().c_str()); }

    fs::path m_dir;
    fs::path m_saved;
};

TEST_F(WinIncomingTest, FullPathMakesNamesWholeAgainstTheCurrentFolder)
{
    const std::wstring longName(300, L'x');
    const struct {
        WideString given;
        WideString expected;
    } cases[] = {
        {u"", u""},
        {u"two words.bin", Under(L"two words.bin")},
        {u"gr\u00fc\u00dfe.bin", Under(L"gr\u00fc\u00dfe.bin")},
        {u"sub\\..\\a.bin", Under(L"a.bin")},
        {u"sub/b.bin", Under(L"sub\\b.bin")},
        {FromWide(longName.c_str()), Under(longName)},
        {u"C:\\x\\..\\y.bin", u"C:\\y.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToUtf8(FullPath(c.given)), ToUtf8(c.expected)) << ToUtf8(c.given);
}

// A command line split as Explorer, Send To and scripts write it: a quoted
// folder or drive that ends in a backslash keeps it, and the next name stays
// a name of its own.
TEST(WinCommandLineTest, SplitKeepsBackslashesBeforeAClosingQuote)
{
    using Names = std::vector<WideString>;
    const struct {
        const char16_t* line;
        Names names;
    } cases[] = {
        {u"tessaline.exe \"C:\\parts\\\"", {u"C:\\parts\\"}},
        {u"tessaline.exe \"D:\\\"", {u"D:\\"}},
        {u"tessaline.exe \"C:\\parts\\\" \"D:\\two words.bin\"", {u"C:\\parts\\", u"D:\\two words.bin"}},
        {u"tessaline.exe C:\\parts\\ D:\\", {u"C:\\parts\\", u"D:\\"}},
        {u"tessaline.exe \"\\\\server\\share\\\"", {u"\\\\server\\share\\"}},
        {u"\"C:\\Program Files\\Tessaline\\tessaline.exe\" a.bin", {u"a.bin"}},
        {u"\"C:\\Program Files\\Tessaline\\tessaline.exe\"a.bin b.bin", {u"a.bin", u"b.bin"}},
        {u"tessaline.exe  \"two words.bin\"\t\"b.bin\"  ", {u"two words.bin", u"b.bin"}},
        {u"tessaline.exe \"a\"b\" c\"", {u"ab c"}},
        {u"tessaline.exe \"\"", {u""}},
        {u"tessaline.exe \"open at the end", {u"open at the end"}},
        {u"tessaline.exe --version", {u"--version"}},
        {u"tessaline.exe", {}},
        {u"", {}},
        {u"tessaline.exe bad\xD800.bin", {u"bad\xD800.bin"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.names) << ToUtf8(c.line);
}

// The listing marks what is hidden or system; the shared logic leaves it out.
TEST_F(WinIncomingTest, FolderListingMarksHiddenAndSystemFiles)
{
    const struct {
        const wchar_t* name;
        DWORD attributes;
        bool visible;
    } cases[] = {
        {L"part1", FILE_ATTRIBUTE_NORMAL, true},
        {L"part2", FILE_ATTRIBUTE_READONLY, true},
        {L"part3", FILE_ATTRIBUTE_HIDDEN, false},
        {L"desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {L"Thumbs.db", FILE_ATTRIBUTE_SYSTEM, false},
    };
    for (const auto& c : cases) {
        std::ofstream(m_dir / c.name) << "x";
        ASSERT_TRUE(SetFileAttributesW((m_dir / c.name).c_str(), c.attributes));
    }
    WinFileSystem files;
    const auto listed = files.ListRegularFiles(FromWide(m_dir.wstring().c_str()));
    ASSERT_TRUE(listed.has_value());
    for (const auto& c : cases) {
        const auto entry = std::find_if(listed->begin(), listed->end(),
                                        [&](const platform::FolderEntry& e) { return e.path == Under(c.name); });
        ASSERT_NE(entry, listed->end()) << ToUtf8(FromWide(c.name));
        EXPECT_EQ(entry->name, FromWide(c.name));
        EXPECT_EQ(entry->hidden, !c.visible) << ToUtf8(FromWide(c.name));
        SetFileAttributesW((m_dir / c.name).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

} // namespace
} // namespace tess::win32
