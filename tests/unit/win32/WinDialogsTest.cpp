// What the open dialog's buffer holds, turned into full paths.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/WinDialogs.h"

namespace tess::win32 {
namespace {

// `text` with "|" for each NUL the dialog writes.
std::wstring Buffer(std::wstring text)
{
    for (wchar_t& c : text)
        c = c == L'|' ? L'\0' : c;
    return text;
}

TEST(SelectedFilesTest, TurnsTheSelectionIntoFullPathsInTheDialogsOrder)
{
    const struct {
        const char* what;
        std::wstring buffer;
        std::size_t nameOffset;
        std::vector<WideString> expected;
    } cases[] = {
        {"one file: its full path", Buffer(L"C:\\data\\a.bin||"), 8, {u"C:\\data\\a.bin"}},
        {"several: the folder, then the names",
         Buffer(L"C:\\data|b.bin|a.bin|c d.bin||"),
         8,
         {u"C:\\data\\b.bin", u"C:\\data\\a.bin", u"C:\\data\\c d.bin"}},
        {"several in a drive's root", Buffer(L"C:\\|x|y||"), 4, {u"C:\\x", u"C:\\y"}},
        {"names beyond ASCII",
         Buffer(L"C:\\d|\u00e4\u65e5.bin|\U0001F600||"),
         5,
         {u"C:\\d\\\u00e4\u65e5.bin", u"C:\\d\\\U0001F600"}},
        {"nothing", Buffer(L"||"), 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectedFiles(c.buffer.c_str(), c.nameOffset), c.expected) << c.what;
}

// A starting folder the dialogs cannot take would leave them invisible and
// the owner disabled: it is dropped, from 259 characters on.
TEST(DialogFolderTest, DropsFoldersTooLongForTheDialogs)
{
    const auto folder = [](std::size_t length) { return u"C:\\" + WideString(length - 3, u'f'); };
    const struct {
        WideString folder;
        bool kept;
    } cases[] = {
        {u"", true}, {u"C:\\data\\", true}, {folder(258), true}, {folder(259), false}, {folder(300), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogFolder(c.folder), c.kept ? std::wstring(c.folder.begin(), c.folder.end()) : std::wstring())
            << c.folder.size();
}

} // namespace
} // namespace tess::win32
