// Save As with a set that is not what it seems, on the fake platform:
// archive volumes listed as parts, a splitter's part of the wrong size, and
// the name the parts share offered in the save dialog.
#include "archives/RarHeaders.h"
#include "unit/join/JoinFixture.h"

namespace tess::testing_join {
namespace {

const std::string kRarVolume = archives::Rar5Start(0x0001) + "compressed";
const std::string kRar4Volume = archives::Rar4Start(0x0001) + "compressed";
const std::string kSpannedZip = std::string("PK\x07\x08PK\x03\x04", 8) + "compressed";

std::string VolumeQuestion(const std::string& name, const char* format)
{
    return "\"" + name + "\" is a volume of a " + format +
           " archive, not a part of a split file.\nOpen it with an archiver: joined, the volumes make no "
           "archive.\nJoin anyway?";
}

class SetFlowTest : public JoinTest {
protected:
    // Files in /in, by name and bytes, listed in that order.
    void ListFiles(FakePlatform& on, const std::vector<std::pair<std::string, std::string>>& files)
    {
        on.files.AddFile(u"/in").kind = platform::FileKind::Directory;
        on.mainWindow->list.items.clear();
        for (const auto& [name, bytes] : files) {
            on.files.AddFile(Wide("/in/" + name), bytes);
            on.mainWindow->list.items.push_back(Wide("/in/" + name));
        }
    }
    std::vector<std::string> Texts(const FakePlatform& on) const
    {
        std::vector<std::string> texts;
        for (const auto& box : on.messages)
            texts.push_back(box.Text());
        return texts;
    }
};

TEST_F(SetFlowTest, ArchiveVolumesAreAskedAboutBeforeAnythingElse)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string question;
        // After Yes: the further questions, each answered No.
        std::vector<std::string> then;
    };
    const Case cases[] = {
        {"RAR volumes out of order",
         {{"movie.part2.rar", kRarVolume}, {"movie.part1.rar", kRarVolume}, {"movie.part3.rar", "end"}},
         VolumeQuestion("movie.part1.rar", "RAR"),
         {"The numbered parts are not in order (\"movie.part2.rar\" comes before \"movie.part1.rar\").\nPut them in "
          "order?"}},
        {"RAR 4 volumes named the old way",
         {{"data.rar", kRar4Volume}, {"data.r00", kRar4Volume}, {"data.r01", kRar4Volume}},
         VolumeQuestion("data.rar", "RAR"),
         {}},
        {"a spanned ZIP",
         {{"arch.z01", kSpannedZip}, {"arch.z02", "..."}, {"arch.zip", "..."}},
         VolumeQuestion("arch.z01", "ZIP"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
            FakePlatform fresh;
            TForm1 window(fresh);
            ListFiles(fresh, c.files);
            const auto listed = fresh.mainWindow->list.items;
            fresh.answers = {answer};
            fresh.answers.insert(fresh.answers.end(), c.then.size(), Answer::No);
            fresh.saveAnswers.push_back(std::nullopt);
            window.OnSaveAs();
            ASSERT_FALSE(fresh.messages.empty());
            EXPECT_EQ(fresh.messages[0].Text(), c.question);
            EXPECT_EQ(fresh.messages[0].Caption(), "Tessaline");
            EXPECT_EQ(fresh.messages[0].flags, MessageStyle::YesNo | MessageStyle::DefaultSecond);
            EXPECT_EQ(fresh.mainWindow->list.items, listed);
            if (answer == Answer::No) {
                EXPECT_EQ(fresh.messages.size(), 1u);
                EXPECT_EQ(fresh.saveDialogsCreated, 0) << "No returns to the list";
                continue;
            }
            std::vector<std::string> expected{c.question};
            expected.insert(expected.end(), c.then.begin(), c.then.end());
            EXPECT_EQ(Texts(fresh), expected);
            ASSERT_EQ(fresh.saveDialogShownNames.size(), 1u);
            EXPECT_EQ(fresh.saveDialogShownNames[0], u"") << "joined, volumes make no archive to name";
            EXPECT_TRUE(fresh.unexpectedMessages.empty());
        }
    }
}

TEST_F(SetFlowTest, ByteSplitsAndLoneArchivesAskNothing)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* offered;
    };
    const Case cases[] = {
        {"7-Zip's volumes", {{"arch.7z.001", "7z\xbc\xaf\x27\x1c..."}, {"arch.7z.002", "..."}}, "arch.7z"},
        {"7-Zip's volumes of a ZIP", {{"arch.zip.001", "PK\x03\x04..."}, {"arch.zip.002", "..."}}, "arch.zip"},
        {"a byte split of a RAR volume",
         {{"movie.part1.rar.001", kRarVolume}, {"movie.part1.rar.002", "..."}},
         "movie.part1.rar"},
        {"a RAR of one file beside another file", {{"plain.rar", archives::Rar5Start(0)}, {"notes.txt", "."}}, ""},
        {"a ZIP beside another file", {{"plain.zip", "PK\x03\x04..."}, {"notes.txt", "."}}, ""},
        {".partN.rar that holds no RAR", {{"video.part1.rar", "abc"}, {"video.part2.rar", "d"}}, "video.rar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        ListFiles(fresh, c.files);
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        EXPECT_EQ(Texts(fresh), std::vector<std::string>{});
        ASSERT_EQ(fresh.saveDialogShownNames.size(), 1u);
        EXPECT_EQ(Utf8(fresh.saveDialogShownNames[0]), c.offered);
        EXPECT_EQ(window.Joining, 1);
    }
}

TEST_F(SetFlowTest, APartOfTheWrongSizeAsks)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::size_t>> parts; // name, size; listed in this order
        int orderAnswer;                                        // 0: no order question
        std::string question;                                   // empty: none
    };
    const Case cases[] = {
        {"a part cut short",
         {{"set.bin.001", 3000}, {"set.bin.002", 2000}, {"set.bin.003", 3000}, {"set.bin.004", 10}},
         0,
         "\"set.bin.002\" has 2.0 kB, where the parts before it have 3.0 kB each.\nIt may be incomplete or from "
         "another set. Join anyway?"},
        {"a last part longer than the others",
         {{"xaa", 1'500'000}, {"xab", 1'500'000}, {"xac", 1'600'000}},
         0,
         "\"xac\" has 1.6 MB, where the parts before it have 1.5 MB each.\nIt may be incomplete or from another set. "
         "Join anyway?"},
        {"sizes that would look equal get more digits",
         {{"x00", 65'536}, {"x01", 65'500}, {"x02", 100}},
         0,
         "\"x01\" has 65.50 kB, where the parts before it have 65.54 kB each.\nIt may be incomplete or from another "
         "set. Join anyway?"},
        {"by number, not as listed and left",
         {{"video.part3", 10}, {"video.part1", 3000}, {"video.part2", 2000}},
         Answer::No,
         "\"video.part2\" has 2.0 kB, where the parts before it have 3.0 kB each.\nIt may be incomplete or from "
         "another set. Join anyway?"},
        {"a splitter's set", {{"set.bin.001", 3000}, {"set.bin.002", 3000}, {"set.bin.003", 5}}, 0, ""},
        {"files that are no numbered set", {{"a.txt", 3000}, {"b.txt", 20}, {"c.txt", 5000}}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int answer : {Answer::No, Answer::Yes}) {
            if (c.question.empty() && answer == Answer::No)
                continue;
            FakePlatform fresh;
            TForm1 window(fresh);
            std::vector<std::pair<std::string, std::string>> files;
            for (const auto& [name, size] : c.parts)
                files.emplace_back(name, Bytes(size));
            ListFiles(fresh, files);
            if (c.orderAnswer)
                fresh.answers.push_back(c.orderAnswer);
            if (!c.question.empty())
                fresh.answers.push_back(answer);
            fresh.saveAnswers.push_back(Wide(kOut));
            window.OnSaveAs();
            std::vector<std::string> texts = Texts(fresh);
            if (c.orderAnswer)
                texts.erase(texts.begin());
            EXPECT_EQ(texts, c.question.empty() ? std::vector<std::string>{} : std::vector{c.question});
            if (!c.question.empty()) {
                EXPECT_EQ(fresh.messages.back().flags, MessageStyle::YesNo | MessageStyle::DefaultSecond);
            }
            EXPECT_EQ(fresh.saveDialogsCreated, answer == Answer::Yes ? 1 : 0);
            EXPECT_EQ(window.Joining, answer == Answer::Yes ? 1 : 0);
            EXPECT_TRUE(fresh.unexpectedMessages.empty());
        }
    }
}

TEST_F(SetFlowTest, TheSaveDialogOffersTheSetsName)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string remembered;
        const char* dir;
        const char* offered;
    };
    const Case cases[] = {
        {"in the parts' folder", {"video.mkv.001", "video.mkv.002"}, "", "/in/", "video.mkv"},
        {"in the remembered folder", {"video.mkv.001", "video.mkv.002"}, "/last/", "/last/", "video.mkv"},
        {"split's letters", {"backup.tar.aa", "backup.tar.ab"}, "", "/in/", "backup.tar"},
        {"RAR's .partN of a file that is none", {"video.part1.rar", "video.part2.rar"}, "", "/in/", "video.rar"},
        {"no set: nothing offered, the folder as before", {"a.txt", "b.txt"}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        window.OutputDir = Wide(c.remembered);
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& name : c.names)
            files.emplace_back(name, "same");
        ListFiles(fresh, files);
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        ASSERT_EQ(fresh.saveDialogShownNames.size(), 1u);
        EXPECT_EQ(Utf8(fresh.saveDialogShownNames[0]), c.offered);
        EXPECT_EQ(Utf8(fresh.saveDialogInitialDirs[0]), c.dir);
        EXPECT_EQ(window.Joining, 1);
    }
}

// The user types over the name offered: after No to the overwrite question
// the dialog shows the name typed, not the offered one.
TEST_F(SetFlowTest, ANameTypedOverTheOfferedOneIsKept)
{
    ListFiles(platform, {{"video.mkv.001", "AAA"}, {"video.mkv.002", "BB"}});
    Input("/out/taken.mkv", "old");
    platform.answers = {Answer::No};
    platform.saveAnswers = {u"/out/taken.mkv", u"/out/new.mkv"};
    form.OnSaveAs();
    EXPECT_EQ(platform.saveDialogShownNames, (std::vector<WideString>{u"video.mkv", u"/out/taken.mkv"}));
    EXPECT_EQ(Utf8(form.OutputPath), "/out/new.mkv");
}

// The pass before the save dialog runs in the background, reads no
// more of a file than its headers need, and leaves nothing open.
TEST_F(SetFlowTest, ThePassReadsAHeadOfAVolumesNameInTheBackground)
{
    ListFiles(platform, {{"movie.part1.rar", std::string(1 << 20, 'x')}, {"movie.part2.rar", "end"}});
    platform.files.windowThreadCalls.clear();
    platform.saveAnswers.push_back(std::nullopt);
    form.OnSaveAs();
    EXPECT_EQ(platform.files.windowThreadCalls, std::vector<std::string>{});
    EXPECT_EQ(platform.backgroundRuns, 1);
    EXPECT_EQ(platform.files.inputOpens, 2);
    // The first file's head is full after one read; the second ends sooner.
    EXPECT_EQ(platform.files.readRequests, (std::vector<std::uint32_t>{4096, 4096, 4093}));
    EXPECT_EQ(platform.files.OpenHandles(), 0);
    EXPECT_EQ(form.JoinOwner.Checking, 0);
}

} // namespace
} // namespace tess::testing_join
