#include <gtest/gtest.h>

#include <string>

#include "platform/PathNames.h"
#include "platform/Utf.h"

namespace tess {
namespace {

struct PathCase {
    const char* path;
    const char* directory; // up to and including the last separator
    const char* leaf;      // after it
    const char* folder;    // the folder to ask the system about
};

// Separators that every platform takes.
constexpr PathCase kPathCases[] = {
    {"/data/a.bin", "/data/", "a.bin", "/data/"},
    {"/a.bin", "/", "a.bin", "/"},
    {"a.bin", "", "a.bin", nullptr},
    {"", "", "", nullptr},
    {"/data/sub/", "/data/sub/", "", "/data/sub/"},
    {"data//a.bin", "data//", "a.bin", "data//"},
    {"/d\xc3\xbc/\xc3\xa4.bin", "/d\xc3\xbc/", "\xc3\xa4.bin", "/d\xc3\xbc/"},
};

#ifdef _WIN32
// Windows takes either slash, mixed in one path.
constexpr PathCase kPlatformCases[] = {
    {"C:\\data\\a.bin", "C:\\data\\", "a.bin", "C:\\data\\"},
    {"C:\\data/sub\\a.bin", "C:\\data/sub\\", "a.bin", "C:\\data/sub\\"},
    {"C:\\data\\sub/a.bin", "C:\\data\\sub/", "a.bin", "C:\\data\\sub/"},
};
constexpr const char* kCurrentFolder = ".\\";
#else
// A backslash is a character of the name on POSIX systems.
constexpr PathCase kPlatformCases[] = {
    {"/data/a\\b.bin", "/data/", "a\\b.bin", "/data/"},
    {"a\\b.bin", "", "a\\b.bin", nullptr},
};
constexpr const char* kCurrentFolder = "./";
#endif

void ExpectSplit(const PathCase& c)
{
    const std::string folder = c.folder ? c.folder : kCurrentFolder;
    // As the windows carry it ...
    const WideString wide = platform::FromUtf8(c.path);
    EXPECT_EQ(platform::ToUtf8(DirectoryOf(wide)), c.directory) << c.path;
    EXPECT_EQ(platform::ToUtf8(LeafOf(wide)), c.leaf) << c.path;
    EXPECT_EQ(platform::ToUtf8(FolderOf(wide)), folder) << c.path;
    // ... and as a POSIX system takes it: the same split.
    const std::string bytes = c.path;
    EXPECT_EQ(DirectoryOf(bytes), c.directory) << c.path;
    EXPECT_EQ(LeafOf(bytes), c.leaf) << c.path;
    EXPECT_EQ(FolderOf(bytes), folder) << c.path;
}

TEST(PathNames, SplitAtTheLastSeparator)
{
    for (const PathCase& c : kPathCases)
        ExpectSplit(c);
}

TEST(PathNames, TakeThePlatformsSeparators)
{
    for (const PathCase& c : kPlatformCases)
        ExpectSplit(c);
}

TEST(PathNames, EndAFolderWithOneSeparator)
{
    const std::string separator(1, static_cast<char>(kPathSeparator));
    const struct {
        std::string folder;
        std::string expected;
    } cases[] = {
        {"/data", "/data" + separator},
        {"/data/", "/data/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithSeparator(c.folder), c.expected) << c.folder;
        EXPECT_EQ(platform::ToUtf8(WithSeparator(platform::FromUtf8(c.folder))), c.expected) << c.folder;
    }
}

} // namespace
} // namespace tess
