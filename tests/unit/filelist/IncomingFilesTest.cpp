// Files named on the command line and dropped on the window: added as a
// confirmed Add adds them, folders expanded in natural order.
#include <optional>
#include <string>

#include "FileListFixture.h"
#include "common/DirectoryMemory.h"
#include "common/Unit3.h"
#include "shell/Startup.h"

namespace tess {
namespace {

using Entries = std::vector<WideString>;

const std::u16string kMissingIntro = u"These files were not added because they do not exist:\n";
const std::u16string kLineBreakIntro = u"These files were not added because their names contain a line break:\n";
const std::u16string kNotLocalIntro = u"These items were not added because they are not files on this computer:\n";

class IncomingFilesTest : public FileListTest {
protected:
    IncomingFilesTest()
    {
        for (const char16_t* name : {u"/in/a", u"/in/b", u"/in/c", u"/other/x", u"/in/line\nbreak"})
            platform.files.AddFile(name, "data");
        // A folder of numbered parts, as a packer names them, beside a
        // subfolder, a FIFO and a link to a part elsewhere.
        platform.files.AddFile(u"/parts").kind = platform::FileKind::Directory;
        for (const char16_t* name : {u"/parts/v.010", u"/parts/v.002", u"/parts/v.001", u"/parts/v.009"})
            platform.files.AddFile(name, "p");
        platform.files.AddFile(u"/parts/sub").kind = platform::FileKind::Directory;
        platform.files.AddFile(u"/parts/sub/v.000", "deeper");
        platform.files.AddFile(u"/parts/fifo").kind = platform::FileKind::Other;
        platform.files.AddLink(u"/parts/v.100", u"/other/x");
        // None of these is a part: a dot file, a file marked hidden, and the
        // set's checksum files.
        for (const char16_t* name : {u"/parts/.v.000", u"/parts/v.sfv", u"/parts/V.MD5", u"/parts/SHA1SUMS"})
            platform.files.AddFile(name, "not a part");
        platform.files.AddFile(u"/parts/v.005", "hidden").hidden = true;
        platform.files.AddFile(u"/empty").kind = platform::FileKind::Directory;
    }
    std::optional<WideString> StoredDir() { return platform.settings.ReadDefault(AnsiToWide(kInputDirKey)); }
};

struct IncomingCase {
    const char* name;
    Entries names;
    Entries otherAddresses;        // dropped only
    Entries added;                 // after the entry /old
    std::optional<WideString> dir; // the remembered folder; nullopt: unchanged
    std::vector<std::u16string> messages;
};

TEST_F(IncomingFilesTest, CommandLineAndDropTable)
{
    const IncomingCase cases[] = {
        {"files in the given order",
         {u"/in/c", u"/in/a", u"/other/x"},
         {},
         {u"/in/c", u"/in/a", u"/other/x"},
         u"/in/",
         {}},
        {"a file named twice is added twice", {u"/in/a", u"/in/a"}, {}, {u"/in/a", u"/in/a"}, u"/in/", {}},
        {"a folder gives its regular files in natural order",
         {u"/parts"},
         {},
         {u"/parts/v.001", u"/parts/v.002", u"/parts/v.009", u"/parts/v.010", u"/parts/v.100"},
         u"/parts/",
         {}},
        {"a folder between files stays in its place",
         {u"/in/b", u"/parts", u"/in/a"},
         {},
         {u"/in/b", u"/parts/v.001", u"/parts/v.002", u"/parts/v.009", u"/parts/v.010", u"/parts/v.100", u"/in/a"},
         u"/in/",
         {}},
        {"an empty folder adds nothing and remembers nothing", {u"/empty"}, {}, {}, std::nullopt, {}},
        {"a missing file is refused and named",
         {u"/in/gone", u"/in/a"},
         {},
         {u"/in/a"},
         u"/in/",
         {kMissingIntro + u"\"/in/gone\""}},
        {"only missing files: nothing added or remembered",
         {u"/in/gone", u"/no/where"},
         {},
         {},
         std::nullopt,
         {kMissingIntro + u"\"/in/gone\"\n\"/no/where\""}},
        {"a name with a line break is refused as Add refuses it",
         {u"/in/line\nbreak", u"/in/a"},
         {},
         {u"/in/a"},
         u"/in/",
         {kLineBreakIntro + u"\"/in/line\u21B5break\""}},
        {"both refusals, line breaks first",
         {u"/in/a", u"/in/gone\nnow", u"/in/line\nbreak"},
         {},
         {u"/in/a"},
         u"/in/",
         {kLineBreakIntro + u"\"/in/line\u21B5break\"", kMissingIntro + u"\"/in/gone\u21B5now\""}},
        {"empty names are skipped", {u"", u"/in/a"}, {}, {u"/in/a"}, u"/in/", {}},
        {"dropped addresses that are no local files are refused",
         {u"/in/a"},
         {u"https://example.org/a.bin", u"sftp://host/b"},
         {u"/in/a"},
         u"/in/",
         {kNotLocalIntro + u"\"https://example.org/a.bin\"\n\"sftp://host/b\""}},
        {"a drop of addresses only",
         {},
         {u"https://example.org/a.bin"},
         {},
         std::nullopt,
         {kNotLocalIntro + u"\"https://example.org/a.bin\""}},
    };
    for (const IncomingCase& c : cases) {
        for (const bool dropped : {false, true}) {
            if (!dropped && !c.otherAddresses.empty())
                continue;
            SCOPED_TRACE(std::string(c.name) + (dropped ? " (dropped)" : " (command line)"));
            SetList({u"/old"}, 0);
            platform.messages.clear();
            const WideString before = u"/before/";
            form.InputDir = before;
            platform.settings.WriteDefault(AnsiToWide(kInputDirKey), before);

            if (dropped)
                form.OnDropFiles({c.names, c.otherAddresses, {}});
            else
                form.AddFileNames(c.names);

            Entries expected = {u"/old"};
            expected.insert(expected.end(), c.added.begin(), c.added.end());
            EXPECT_EQ(list.items, expected);
            // A list that changed has no selection; one that did not keeps it.
            EXPECT_EQ(list.selected, c.added.empty() ? 0 : -1);
            EXPECT_EQ(form.InputDir, c.dir.value_or(before));
            EXPECT_EQ(StoredDir(), c.dir.value_or(before));
            ASSERT_EQ(platform.messages.size(), c.messages.size());
            for (std::size_t i = 0; i < c.messages.size(); ++i) {
                EXPECT_EQ(platform.messages[i].text, c.messages[i]);
                EXPECT_EQ(platform.messages[i].Caption(), "Tessaline - Error");
                EXPECT_EQ(platform.messages[i].flags, MessageStyle::IconError);
            }
        }
    }
}

// A name that is not valid in the system's encoding of names is refused in a
// report that names that encoding: UTF-8 on Linux, UTF-16 on Windows (a lone
// surrogate in a Windows command line).
TEST_F(IncomingFilesTest, UndecodableNamesAreReportedInTheSystemsEncoding)
{
    for (const char* encoding : {"UTF-8", "UTF-16"}) {
        SCOPED_TRACE(encoding);
        platform.nameEncoding = encoding;
        platform.messages.clear();
        SetList({}, -1);
        form.AddFileNames({u"/in/a"}, {u"C:\\bad\ufffd.bin"});
        EXPECT_EQ(list.items, Entries{u"/in/a"});
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, u"These files were not added because their names are not valid " +
                                                 AnsiToWide(encoding) + u":\n\"C:\\bad\ufffd.bin\"");
        EXPECT_EQ(platform.messages[0].Caption(), "Tessaline - Error");
    }
}

TEST_F(IncomingFilesTest, NothingHappensWhileJoining)
{
    SetList({u"/old"}, 0);
    form.Joining = 1;
    form.AddFileNames({u"/in/a", u"/in/gone"});
    form.OnDropFiles({{u"/parts", u"/in/line\nbreak"}, {u"https://example.org/"}, {}});
    form.Joining = 0;
    EXPECT_EQ(list.items, Entries{u"/old"});
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.replacements, 0);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(form.InputDir.empty());
    EXPECT_EQ(StoredDir(), std::nullopt);
}

// The start adds the command line's files once the event loop runs, that is
// after the main window is shown.
TEST(StartupFiles, AddedFromTheEventLoop)
{
    fake::FakePlatform platform;
    platform.files.AddFile(u"/in/a", "a");
    platform.files.AddFile(u"/in/b", "b");
    Entries seen;
    platform.onRun = [&] { seen = platform.mainWindow->list.items; };
    EXPECT_EQ(RunTessaline(platform, {u"/in/b", u"/in/a"}), 0);
    EXPECT_EQ(seen, (Entries{u"/in/b", u"/in/a"}));

    fake::FakePlatform none;
    EXPECT_EQ(RunTessaline(none, {}), 0);
    EXPECT_TRUE(none.posted.empty());
}

} // namespace
} // namespace tess
