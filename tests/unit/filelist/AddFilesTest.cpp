#include <optional>
#include <string>

#include "FileListFixture.h"
#include "common/DirectoryMemory.h"
#include "common/Unit3.h"

namespace tess {
namespace {

using Entries = std::vector<WideString>;

class AddFilesTest : public FileListTest {
protected:
    void Choose(Entries files) { platform.openAnswers.push_back(std::move(files)); }
    void Cancel() { platform.openAnswers.push_back(std::nullopt); }
    std::optional<WideString> StoredDir() { return platform.settings.ReadDefault(AnsiToWide(kInputDirKey)); }
    void Remember(const WideString& dir)
    {
        form.InputDir = dir;
        platform.settings.WriteDefault(AnsiToWide(kInputDirKey), dir);
    }
};

struct VersionCase {
    std::optional<std::pair<int, int>> version; // nullopt: the query fails
    bool firstMovedLast;
};

// The older-system reorder holds below 5.3 only, and never when the version
// cannot be told.
TEST_F(AddFilesTest, FirstFileGoesLastOnlyBelowVersion5_3)
{
    const VersionCase cases[] = {
        {std::pair{6, 2}, false}, {std::pair{5, 1}, true},  {std::pair{5, 2}, true},   {std::pair{5, 3}, false},
        {std::pair{4, 9}, true},  {std::pair{6, 0}, false}, {std::pair{10, 0}, false}, {std::nullopt, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version ? std::to_string(c.version->first) + "." + std::to_string(c.version->second)
                               : "failed query");
        platform.version = c.version;
        SetList({});
        Choose({u"/data/A", u"/data/B", u"/data/C"});
        form.OnClick();
        const Entries expected = c.firstMovedLast ? Entries{u"/data/B", u"/data/C", u"/data/A"}
                                                  : Entries{u"/data/A", u"/data/B", u"/data/C"};
        EXPECT_EQ(list.items, expected);
        // The remembered folder is that of the first file as the dialog gave it.
        EXPECT_EQ(form.InputDir, u"/data/");
        EXPECT_EQ(StoredDir(), u"/data/");
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST_F(AddFilesTest, OneFileOnAnOlderSystemIsSimplyAppended)
{
    platform.version = std::pair{5, 1};
    SetList({u"/x"});
    Choose({u"/d/one"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/x", u"/d/one"}));
}

TEST_F(AddFilesTest, AppendsAfterTheEntriesAndLeavesNothingSelected)
{
    SetList({u"/X", u"/Y"}, 1);
    Choose({u"/Z"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/X", u"/Y", u"/Z"}));
    EXPECT_EQ(list.selected, -1);
}

TEST_F(AddFilesTest, AFileChosenAgainIsListedAgain)
{
    SetList({u"/d/a"});
    Choose({u"/d/a", u"/d/b", u"/d/a"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/d/a", u"/d/a", u"/d/b", u"/d/a"}));
}

TEST_F(AddFilesTest, RemembersTheFolderOfTheFirstFile)
{
    struct Case {
        WideString first;
        WideString dir;
    };
    const WideString deep = u"/" + WideString(6000, u'd') + u"/";
    const Case cases[] = {
        {u"/a.bin", u"/"},
        {u"/home/u/b.bin", u"/home/u/"},
        {u"/h\u00F6me/\U0001F600/c", u"/h\u00F6me/\U0001F600/"},
        {deep + u"e.bin", deep}, // no length limit
        {u"noslash", u""},       // a path without a separator leaves no folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fake::Utf8(c.first.substr(0, 40)));
        Remember(u"/old/");
        Choose({c.first, u"/elsewhere/f"});
        form.OnClick();
        EXPECT_EQ(form.InputDir, c.dir);
        EXPECT_EQ(StoredDir(), c.dir);
    }
}

TEST_F(AddFilesTest, TheDialogOpensInTheRememberedFolder)
{
    // Nothing remembered: the dialog picks its own folder.
    Cancel();
    form.OnClick();
    // Remembered from an earlier run.
    Remember(u"/home/u/in/");
    Cancel();
    form.OnClick();
    // Remembered by the Add just before.
    Choose({u"/srv/x.bin"});
    form.OnClick();
    Cancel();
    form.OnClick();
    EXPECT_EQ(platform.openDialogInitialDirs, (Entries{u"", u"/home/u/in/", u"/home/u/in/", u"/srv/"}));
    EXPECT_EQ(platform.openDialogMultiSelect, (std::vector<bool>{true, true, true, true}));
}

// A cancelled dialog, an empty batch and an empty first path change nothing,
// not even the remembered folder.
TEST_F(AddFilesTest, NothingChangesWithoutAUsableFirstPath)
{
    const std::optional<Entries> answers[] = {std::nullopt, Entries{}, Entries{u"", u"/d/b"}};
    for (const auto& answer : answers) {
        Remember(u"/old/");
        SetList({u"/x", u"/y"}, 1);
        const int replacements = list.replacements;
        platform.openAnswers.push_back(answer);
        form.OnClick();
        EXPECT_EQ(list.items, (Entries{u"/x", u"/y"}));
        EXPECT_EQ(list.selected, 1);
        EXPECT_EQ(list.replacements, replacements);
        EXPECT_EQ(form.InputDir, u"/old/");
        EXPECT_EQ(StoredDir(), u"/old/");
        EXPECT_TRUE(platform.messages.empty());
    }
    platform.settings.values.clear();
    form.InputDir.clear();
    Cancel();
    form.OnClick();
    EXPECT_FALSE(StoredDir().has_value()) << "a cancelled Add wrote the folder memory";
}

// An empty name after the first names no file and never becomes an entry.
TEST_F(AddFilesTest, EmptyNamesAfterTheFirstAreSkipped)
{
    Choose({u"/d/a", u"", u"/d/b"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/d/a", u"/d/b"}));
}

TEST_F(AddFilesTest, TheDialogLivesOnlyWhileTheHandlerRuns)
{
    int seenDuringExecute = 0;
    platform.onDialog = [&] {
        if (form.OpenDialog)
            ++seenDuringExecute;
    };
    Cancel();
    form.OnClick();
    Choose({u""});
    form.OnClick();
    Choose({u"/d/a"});
    form.OnClick();
    Choose({u"/d/bad\nname"});
    form.OnClick();
    EXPECT_EQ(platform.openDialogsCreated, 4);
    EXPECT_EQ(seenDuringExecute, 4);
    EXPECT_EQ(platform.openDialogsAlive, 0);
    EXPECT_EQ(form.OpenDialog, nullptr);
}

// Names with a line break would split into other entries; they are refused
// and named, the others are added.
TEST_F(AddFilesTest, NamesWithALineBreakAreRefusedAndNamed)
{
    SetList({u"/x"}, 0);
    Choose({u"/d/a", u"/d/b\nc", u"/d/e", u"/d/x\r\ny", u"/d/cr\r"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/x", u"/d/a", u"/d/e"}));
    EXPECT_EQ(list.selected, -1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].Caption(), "Tessaline - Error");
    EXPECT_EQ(platform.messages[0].flags, MessageStyle::IconError);
    EXPECT_EQ(platform.messages[0].text, u"These files were not added because their names contain a line break:\n"
                                         u"\"/d/b\u21B5c\"\n"
                                         u"\"/d/x\u21B5\u21B5y\"\n"
                                         u"\"/d/cr\u21B5\"");
}

TEST_F(AddFilesTest, ARefusedFirstNameStillGivesItsFolder)
{
    Remember(u"/old/");
    Choose({u"/d/a\nb", u"/e/c"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/e/c"}));
    EXPECT_EQ(form.InputDir, u"/d/");
    EXPECT_EQ(StoredDir(), u"/d/");
    ASSERT_EQ(platform.messages.size(), 1u);
}

// A folder whose name holds a line break can hold no file that could be
// added, so the folder remembered before is kept.
TEST_F(AddFilesTest, AFolderWithALineBreakIsNotRemembered)
{
    Remember(u"/old/");
    SetList({u"/x"});
    Choose({u"/we\nird/a", u"/we\nird/b"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/x"}));
    EXPECT_EQ(form.InputDir, u"/old/");
    EXPECT_EQ(StoredDir(), u"/old/");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"These files were not added because their names contain a line break:\n"
                                         u"\"/we\u21B5ird/a\"\n"
                                         u"\"/we\u21B5ird/b\"");
}

TEST_F(AddFilesTest, OnAnOlderSystemARefusedFirstNameIsNotAdded)
{
    platform.version = std::pair{5, 0};
    Choose({u"/d/a\nb", u"/d/c", u"/d/e"});
    form.OnClick();
    EXPECT_EQ(list.items, (Entries{u"/d/c", u"/d/e"}));
    EXPECT_EQ(form.InputDir, u"/d/");
}

// Names the dialog found not to be valid UTF-8 are not added and are named
// after the line-break report; the folder remembered comes from the names
// that are added, or stays as it was.
TEST_F(AddFilesTest, NamesThatAreNotUtf8AreRefusedAndNamed)
{
    struct Case {
        std::vector<WideString> files;
        Entries added;
        std::vector<std::u16string> reports;
        WideString inputDir;
    };
    const std::u16string lineBreak = u"These files were not added because their names contain a line break:\n"
                                     u"\"/d/b\u21B5c\"";
    const std::u16string notUtf8 = u"These files were not added because their names are not valid UTF-8:\n"
                                   u"\"/d/caf\uFFFD\"\n"
                                   u"\"/e/p\uFFFD\uFFFD\"";
    const Case cases[] = {
        {{u"/d/a", u"/d/b\nc"}, {u"/x", u"/d/a"}, {lineBreak, notUtf8}, u"/d/"},
        {{}, {u"/x"}, {notUtf8}, u"/old/"},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        Remember(u"/old/");
        SetList({u"/x"});
        Choose(c.files);
        platform.openUndecodable = {u"/d/caf\uFFFD", u"/e/p\uFFFD\uFFFD"};
        form.OnClick();
        EXPECT_EQ(list.items, c.added);
        EXPECT_EQ(form.InputDir, c.inputDir);
        ASSERT_EQ(platform.messages.size(), c.reports.size());
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(platform.messages[i].text, c.reports[i]);
            EXPECT_EQ(platform.messages[i].flags, MessageStyle::IconError);
        }
    }
}

} // namespace
} // namespace tess
