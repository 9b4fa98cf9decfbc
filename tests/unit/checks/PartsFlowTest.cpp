// Save As with the checks of a release folder on the fake platform: parts
// out of order, listed twice or named but missing, parts verified against
// the checksum files beside them, and the file calls kept off the windows'
// thread.
#include "checks/CheckRun.h"
#include "unit/join/JoinFixture.h"

namespace tess::testing_join {
namespace {

using platform::HashKind;

// The fake platform hands out whatever digests a test registers, so these need not be real
// checksums of the parts' bytes. What counts is their shape, 8 hex digits for a CRC-32 and 64 for
// a SHA-256, and that they differ from each other.
const std::string kCrcA = "aaaaaaaa";
const std::string kCrcB = "bbbbbbbb";
const std::string kSha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// Differs from kSha in the first two characters only, which is enough for a mismatch.
const std::string kOtherSha = "ffb0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The first `count` of the parts set.bin.001 ("AAA") to .003 ("CCC") in /in.
void AddParts(FakePlatform& platform, int count)
{
    // The folder itself has to exist as an entry, besides the files in it.
    platform.files.AddFile(u"/in").kind = platform::FileKind::Directory;
    // Part 2 becomes "set.bin.002" holding "BBB", so a joined output spells the order in which its
    // parts were read. The "00" prefix gives three-digit numbers only up to a count of 9.
    for (int i = 1; i <= count; ++i)
        platform.files.AddFile(Wide("/in/set.bin.00" + std::to_string(i)), std::string(3, char('A' + i - 1)));
}

// The helpers work on the platform and form of the base fixture. Tests that loop over cases mostly
// build their own FakePlatform and TForm1 per case instead, so that queued answers, messages and
// files of one case cannot leak into the next.
class PartsFlowTest : public JoinTest {
protected:
    // Three parts of set.bin in /in, listed in `order`.
    void ThreeParts(std::initializer_list<std::string> order)
    {
        // All three files exist whatever `order` says. A part left out of `order` is therefore
        // missing from the list but not from the folder, and a name given twice is listed twice.
        AddParts(platform, 3);
        platform.mainWindow->list.items.clear();
        for (const auto& name : order)
            platform.mainWindow->list.items.push_back(Wide("/in/set.bin." + name));
    }
    // Sets the digest the fake reports for one file and one kind. A later call for the same pair
    // replaces the earlier value, which is how a test damages or repairs a part without touching
    // its contents.
    void Digest(const std::string& part, HashKind kind, const std::string& digest)
    {
        platform.checks.digests[{Wide("/in/" + part), kind}] = digest;
    }
    // Ticks the verification (if any) to its end.
    void Verify()
    {
        // The pointer is tested first because a Save As that stops at a question, or finds nothing
        // to verify, leaves no verification. The limit of 1000 ticks turns a run that never ends
        // into a failed expectation instead of a hang.
        for (int i = 0; i < 1000 && form.JoinOwner.PartsVerification && form.JoinOwner.PartsVerification->Running();
             ++i)
            platform.Tick();
        // Comes after the ticks because the join starts only once the verification has ended.
        RunProbe(platform, form);
    }
};

TEST_F(PartsFlowTest, PartsOutOfOrderAskBeforeTheSaveDialog)
{
    // `items` is the list expected after the question, and `output` the bytes expected after the
    // join, empty where no join takes place.
    struct Case {
        const char* what;
        int answer;
        bool saveDialog;
        std::vector<std::string> items;
        std::string output;
    };
    // The list starts as 003, 001, 002 in each case. Yes sorts it and gives "AAABBBCCC"; No keeps
    // it and gives "CCCAAABBB"; Cancel keeps it too, but opens no save dialog and writes nothing.
    const Case cases[] = {
        {"Yes puts the numbered parts in order",
         Answer::Yes,
         true,
         {"/in/set.bin.001", "/in/set.bin.002", "/in/set.bin.003"},
         "AAABBBCCC"},
        {"No joins them as listed",
         Answer::No,
         true,
         {"/in/set.bin.003", "/in/set.bin.001", "/in/set.bin.002"},
         "CCCAAABBB"},
        {"Cancel returns to the list",
         Answer::Cancel,
         false,
         {"/in/set.bin.003", "/in/set.bin.001", "/in/set.bin.002"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        AddParts(fresh, 3);
        fresh.mainWindow->list.items = {u"/in/set.bin.003", u"/in/set.bin.001", u"/in/set.bin.002"};
        fresh.answers = {c.answer};
        // Queued for Cancel as well, so that a save dialog opened by mistake would get an answer
        // and show up in the count and the output below.
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        // Must abort rather than go on, since the next lines index the first message.
        ASSERT_FALSE(fresh.messages.empty());
        // The question names the first neighbours whose numbers go down: 003 followed by 001.
        EXPECT_EQ(fresh.messages[0].Text(),
                  "The numbered parts are not in order (\"set.bin.003\" comes before \"set.bin.001\").\nPut them in "
                  "order?");
        EXPECT_EQ(fresh.messages[0].Caption(), "Tessaline");
        EXPECT_EQ(fresh.messages[0].flags, MessageStyle::YesNoCancel);
        EXPECT_EQ(fresh.saveDialogsCreated, c.saveDialog ? 1 : 0);
        std::vector<std::string> items;
        for (const auto& item : fresh.mainWindow->list.items)
            items.push_back(Utf8(item));
        EXPECT_EQ(items, c.items);
        RunProbe(fresh, window);
        // Run for Cancel too: ticking must not start a join that the user turned down.
        fresh.TickUntilStopped(10'000);
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), c.output);
        EXPECT_TRUE(fresh.unexpectedMessages.empty());
    }
}

// The numbers 001, 002, 002, 003 never go down and leave no gap, so neither the order question nor
// the gap question may join the one about the repeat.
TEST_F(PartsFlowTest, APartListedTwiceIsNamedAsRepeated)
{
    ThreeParts({"001", "002", "002", "003"});
    platform.answers = {Answer::No};
    SaveAs();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(LastText(), "\"set.bin.002\" is in the list twice.\nJoin anyway?");
    // The second button, No, is the default, so pressing Enter without reading does not join a
    // doubtful set.
    EXPECT_EQ(LastFlags(), MessageStyle::YesNo | MessageStyle::DefaultSecond);
    EXPECT_EQ(platform.saveDialogsCreated, 0);
}

// Segments as a recorder or a stream saves them, the number inside the name:
// the shell hands `segment*.ts` over as segment1 segment10 segment11
// segment12 segment2 ..., and that order, a gap and a repeat are asked about
// with the questions of every numbered set.
TEST_F(PartsFlowTest, NumbersInsideTheNamesAreAskedAbout)
{
    // Plain text order. The numbers rise from 1 through 10, 11 and 12, and the first step down is
    // from 12 to 2, so that is the pair the question must name.
    std::vector<std::string> shellOrder;
    for (const char* n : {"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"})
        shellOrder.push_back("segment" + std::string(n) + ".ts");
    std::vector<std::string> numberOrder;
    for (int n = 1; n <= 12; ++n)
        numberOrder.push_back("segment" + std::to_string(n) + ".ts");
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        int answer;
        std::string question;
        int flags;
        std::vector<std::string> joined; // empty: no save dialog
    };
    const int yesNo = MessageStyle::YesNo | MessageStyle::DefaultSecond;
    // The rows vary where the number sits. In "VTS_01_2.VOB" the part number is the last one,
    // since 01 is the same in both names. The "media_" rows start at 0, and only the hole at 2 is
    // reported, so a set need not start at 1.
    const Case cases[] = {
        {"the shell's order, Yes puts them in order", shellOrder, Answer::Yes,
         "The numbered parts are not in order (\"segment12.ts\" comes before \"segment2.ts\").\nPut them in order?",
         MessageStyle::YesNoCancel, numberOrder},
        {"No joins them as listed",
         {"Part 1.mp4", "Part 3.mp4", "Part 2.mp4"},
         Answer::No,
         "The numbered parts are not in order (\"Part 3.mp4\" comes before \"Part 2.mp4\").\nPut them in order?",
         MessageStyle::YesNoCancel,
         {"Part 1.mp4", "Part 3.mp4", "Part 2.mp4"}},
        {"Cancel returns to the list",
         {"VTS_01_2.VOB", "VTS_01_1.VOB"},
         Answer::Cancel,
         "The numbered parts are not in order (\"VTS_01_2.VOB\" comes before \"VTS_01_1.VOB\").\nPut them in order?",
         MessageStyle::YesNoCancel,
         {}},
        {"a gap",
         {"seg-1.m4s", "seg-2.m4s", "seg-4.m4s"},
         Answer::No,
         "\"seg-3.m4s\" seems to be missing from the numbered parts in the list.\nJoin anyway?",
         yesNo,
         {}},
        {"a gap, joined anyway",
         {"media_0.ts", "media_1.ts", "media_3.ts"},
         Answer::Yes,
         "\"media_2.ts\" seems to be missing from the numbered parts in the list.\nJoin anyway?",
         yesNo,
         {"media_0.ts", "media_1.ts", "media_3.ts"}},
        {"a repeat",
         {"media_1.ts", "media_2.ts", "media_2.ts"},
         Answer::No,
         "\"media_2.ts\" is in the list twice.\nJoin anyway?",
         yesNo,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        for (const auto& name : c.listed) {
            // Each file contains its own name, so the joined output is the names run together in
            // join order and can be compared with `c.joined` directly.
            fresh.files.AddFile(Wide("/in/" + name), name);
            fresh.mainWindow->list.items.push_back(Wide("/in/" + name));
        }
        fresh.answers = {c.answer};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        EXPECT_EQ(fresh.messages.size(), 1u);
        // Skips only this row, where an ASSERT would end the whole test and hide the results of
        // the rows after it.
        if (fresh.messages.size() != 1)
            continue;
        EXPECT_EQ(fresh.messages[0].Text(), c.question);
        EXPECT_EQ(fresh.messages[0].Caption(), "Tessaline");
        EXPECT_EQ(fresh.messages[0].flags, c.flags);
        EXPECT_EQ(fresh.saveDialogsCreated, c.joined.empty() ? 0 : 1);
        // Without a save dialog there is no join to run, so the list and output checks below do
        // not apply.
        if (c.joined.empty())
            continue;
        std::vector<std::string> items;
        // Cuts the four characters of "/in/" to get back the bare names used in the table.
        for (const auto& item : fresh.mainWindow->list.items)
            items.push_back(Utf8(item).substr(4));
        EXPECT_EQ(items, c.joined);
        RunProbe(fresh, window);
        fresh.TickUntilStopped(10'000);
        std::string expected;
        for (const auto& name : c.joined)
            expected += name;
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), expected);
        EXPECT_TRUE(fresh.unexpectedMessages.empty());
    }
}

// Thousands of parts ask what three ask, in the same order: the order first,
// then the repeat, then the gap; a No stops there, Yes to all puts them in
// order and opens the save dialog.
TEST_F(PartsFlowTest, AThousandsLongListAsksWhatAShortOneAsks)
{
    // Four digits are enough for 3000, and the fixed width makes text order equal number order,
    // which the sort below relies on.
    const auto part = [](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "/in/set.bin.%04d", n);
        return std::string(name);
    };
    // 1..3000 without 1500, 2000 listed twice, 3000 before 2999.
    std::vector<std::string> listed;
    // Gives 2998 entries: 2998 numbers, less 1500, plus the second 2000. The two lines after the
    // loop bring the list to 3000, with its only step down at the very end.
    for (int n = 1; n <= 2998; ++n) {
        if (n == 1500)
            continue;
        listed.push_back(part(n));
        if (n == 2000)
            listed.push_back(part(n));
    }
    listed.push_back(part(3000));
    listed.push_back(part(2999));
    std::vector<std::string> inOrder = listed;
    // The expected list after Yes to the order question. It differs from `listed` only in the last
    // two entries; the repeat and the gap stay, so both are still asked about after sorting.
    std::stable_sort(inOrder.begin(), inOrder.end());
    const std::string order =
        "The numbered parts are not in order (\"set.bin.3000\" comes before \"set.bin.2999\").\nPut them in order?";
    const std::string repeat = "\"set.bin.2000\" is in the list twice.\nJoin anyway?";
    const std::string gap = "\"set.bin.1500\" seems to be missing from the numbered parts in the list.\nJoin anyway?";
    struct Case {
        const char* what;
        std::deque<int> answers;
        std::vector<std::string> questions;
        bool saveDialog;
        // Points at `listed` or `inOrder` above, which outlive the table, and saves copying
        // thousands of names into each row.
        const std::vector<std::string>* items;
    };
    // No to the order question is not a stop: it keeps the list and goes on to the repeat. No to
    // the repeat ends Save As, so that row has two answers and the gap is never asked about. No to
    // the gap also ends it, but the list stays sorted, because the earlier Yes has already been
    // carried out.
    const Case cases[] = {
        {"Yes to all", {Answer::Yes, Answer::Yes, Answer::Yes}, {order, repeat, gap}, true, &inOrder},
        {"No to the repeat", {Answer::No, Answer::No}, {order, repeat}, false, &listed},
        {"No to the gap", {Answer::Yes, Answer::Yes, Answer::No}, {order, repeat, gap}, false, &inOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        for (const auto& name : listed) {
            // 2000 is listed twice but must be added as a file only once.
            if (!fresh.files.Find(Wide(name)))
                fresh.files.AddFile(Wide(name), "abc");
            fresh.mainWindow->list.items.push_back(Wide(name));
        }
        fresh.answers = c.answers;
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        std::vector<std::string> questions;
        for (const auto& message : fresh.messages)
            questions.push_back(message.Text());
        // Compares the whole sequence, so an extra question, a missing one or a changed order all
        // fail.
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(fresh.saveDialogsCreated, c.saveDialog ? 1 : 0);
        std::vector<std::string> items;
        for (const auto& item : fresh.mainWindow->list.items)
            items.push_back(Utf8(item));
        EXPECT_EQ(items, *c.items);
    }
}

TEST_F(PartsFlowTest, OrdinaryNamesAreNeverAskedAbout)
{
    // Several rows would look like a gap to a careless rule: "report.2024" and "report.2026" would
    // miss 2025, and "seg1.ts" and "seg3.mp4" would miss 2 although their extensions differ.
    // "intro1.ts" and "outro3.ts" differ in the text before the number, so they form no set
    // either.
    for (const auto& names :
         {std::vector<std::string>{"notes.md", "notes.rs"}, std::vector<std::string>{"track01", "track02"},
          std::vector<std::string>{"report.2024", "report.2026"},
          // A number inside the name that is no part number: years, dates,
          // photos' counters, two numbers that change; and a whole set.
          std::vector<std::string>{"report 2024.pdf", "report 2026.pdf"},
          std::vector<std::string>{"log-2024-01-05.txt", "log-2024-01-07.txt"},
          std::vector<std::string>{"2024_03_01 notes.txt", "2024_03_03 notes.txt"},
          std::vector<std::string>{"backup-20240105.tar", "backup-20240107.tar"},
          std::vector<std::string>{"IMG_2041.jpg", "IMG_2047.jpg"}, std::vector<std::string>{"a1b1.ts", "a2b3.ts"},
          std::vector<std::string>{"intro1.ts", "outro3.ts"}, std::vector<std::string>{"seg1.ts", "seg3.mp4"},
          std::vector<std::string>{"track01.mp3", "track02.mp3", "track03.mp3"}}) {
        SCOPED_TRACE(names[0]);
        FakePlatform fresh;
        TForm1 window(fresh);
        for (const auto& name : names) {
            fresh.files.AddFile(Wide("/in/" + name), "x");
            fresh.mainWindow->list.items.push_back(Wide("/in/" + name));
        }
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        // The streamed text is evaluated only when the expectation fails, that is when there is a
        // message, so front() is never called on an empty container.
        EXPECT_TRUE(fresh.messages.empty()) << fresh.messages.front().Text();
        // The join is under way as soon as Save As returns, with no question and no verification
        // in between.
        EXPECT_EQ(window.Joining, 1);
    }
}

TEST_F(PartsFlowTest, ADamagedPartIsNamedBeforeTheOutputIsOpened)
{
    ThreeParts({"001", "002", "003"});
    // Each line is a file name followed by its CRC. The digests registered below agree with it for
    // parts 1 and 3 and differ for part 2.
    Input("/in/set.sfv", "set.bin.001 " + kCrcA + "\nset.bin.002 " + kCrcB + "\nset.bin.003 cccccccc\n");
    Digest("set.bin.001", HashKind::Crc32, kCrcA);
    Digest("set.bin.002", HashKind::Crc32, "0badf00d"); // damaged
    Digest("set.bin.003", HashKind::Crc32, "cccccccc");
    // No has to come first. It writes nothing, so the second round still finds the output missing
    // before its verification; after a Yes the joined file would be there and that check would
    // fail.
    for (int answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        platform.messages.clear();
        platform.answers = {answer};
        SaveAs();
        ASSERT_NE(form.JoinOwner.PartsVerification, nullptr);
        EXPECT_EQ(Utf8(platform.progressWindow->labels[0].Caption()), "Verifying parts");
        // Verifying and joining are separate states: until the verification ends, Checking is 1
        // and Joining stays 0, even though the progress window is already showing.
        EXPECT_EQ(form.Joining, 0);
        EXPECT_EQ(form.JoinOwner.Checking, 1);
        EXPECT_EQ(platform.files.Status(Wide(kOut)).kind, platform::FileKind::Missing) << "nothing opened yet";
        Verify();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(LastText(), "\"set.bin.002\" does not match its checksum (CRC-32 in set.sfv).\nJoin anyway?");
        EXPECT_EQ(LastCaption(), "Tessaline");
        EXPECT_EQ(LastFlags(), MessageStyle::YesNo | MessageStyle::DefaultSecond);
        EXPECT_EQ(form.JoinOwner.Checking, 0);
        // Each hash started must be released by the time the question has been answered, whichever
        // answer was given.
        EXPECT_EQ(platform.checks.hashesAlive, 0);
        if (answer == Answer::No) {
            EXPECT_EQ(platform.files.Status(Wide(kOut)).kind, platform::FileKind::Missing) << "nothing written";
            EXPECT_EQ(form.Joining, 0);
        } else {
            // Yes overrides the mismatch, and the damaged part is joined like the others.
            ASSERT_EQ(form.Joining, 1);
            RunToEnd();
            EXPECT_EQ(Output(), "AAABBBCCC");
        }
    }
    EXPECT_TRUE(platform.unexpectedMessages.empty());
}

TEST_F(PartsFlowTest, TheStrongestChecksumOfAPartDecidesAndMatchingPartsJoinAtOnce)
{
    ThreeParts({"001", "002", "003"});
    // The CRC of part 2 still matches; its SHA-256 does not.
    Input("/in/set.sfv", "set.bin.001 " + kCrcA + "\nset.bin.002 " + kCrcB + "\n");
    // Parts 1 and 2 now have two checksums each, part 3 only a SHA-256. The digests below satisfy
    // all of them except the SHA-256 of part 2, so a check that settled for the matching CRC would
    // ask nothing.
    Input("/in/SHA256SUMS", kSha + "  set.bin.001\n" + kSha + "  set.bin.002\n" + kSha + "  set.bin.003\n");
    for (const char* part : {"set.bin.001", "set.bin.002", "set.bin.003"})
        Digest(part, HashKind::Sha256, kSha);
    Digest("set.bin.001", HashKind::Crc32, kCrcA);
    Digest("set.bin.002", HashKind::Crc32, kCrcB);
    // Replaces the value the loop above registered for part 2.
    Digest("set.bin.002", HashKind::Sha256, kOtherSha);
    platform.answers = {Answer::No};
    SaveAs();
    Verify();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(LastText(), "\"set.bin.002\" does not match its checksum (SHA-256 in SHA256SUMS).\nJoin anyway?");
    ASSERT_FALSE(platform.checks.hashesStarted.empty());
    // Both kinds are requested in a single hash run, so a part with two checksums is not read
    // twice.
    EXPECT_EQ(platform.checks.hashesStarted[0].second, (std::vector<HashKind>{HashKind::Sha256, HashKind::Crc32}))
        << "one read gives every kind, the strongest first";
    // The expected vector is as long as the list of started hashes and filled with Any, so each of
    // them must have used that source.
    EXPECT_EQ(platform.checks.hashSources,
              std::vector<platform::HashSource>(platform.checks.hashesStarted.size(), platform::HashSource::Any))
        << "the parts are read where they are, cached or not, and stay cached for the join";

    // All right now: no question, and the join follows the verification.
    Digest("set.bin.002", HashKind::Sha256, kSha);
    // The second Save As has to show no messages at all, so the question from the first must go.
    platform.messages.clear();
    SaveAs();
    Verify();
    // Verify also runs the probe, so an empty message list here covers the verification and the
    // start of the join.
    EXPECT_TRUE(platform.messages.empty()) << LastText();
    ASSERT_EQ(form.Joining, 1);
    RunToEnd();
    EXPECT_EQ(Output(), "AAABBBCCC");
}

TEST_F(PartsFlowTest, APartNamedButNotListedIsAskedAbout)
{
    ThreeParts({"001", "003"});
    // "readme.txt" and "set.bin" are not in the list either, yet the question below names only
    // set.bin.002: a name in a checksum file counts as a missing part only if it looks like one of
    // the set.
    Input("/in/SHA256SUMS", kSha + "  set.bin.001\n" + kSha + "  set.bin.002\n" + kSha + "  set.bin.003\n" + kSha +
                                "  readme.txt\n" + kSha + "  set.bin\n");
    // The gap needs a Yes, because a No there would end Save As before the checksum file's
    // question is reached.
    platform.answers = {Answer::Yes, Answer::No}; // the gap; then the part the file names
    SaveAs();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].Text(),
              "\"set.bin.002\" seems to be missing from the numbered parts in the list.\nJoin anyway?");
    EXPECT_EQ(LastText(), "\"set.bin.002\" is named in SHA256SUMS but is not in the list.\nJoin anyway?");
    EXPECT_EQ(LastFlags(), MessageStyle::YesNo | MessageStyle::DefaultSecond);
    EXPECT_EQ(form.JoinOwner.PartsVerification, nullptr) << "No returns before any hash";
    EXPECT_EQ(platform.files.Status(Wide(kOut)).kind, platform::FileKind::Missing);
}

// The verification is the start of the join: Cancel and the close box ask
// the break question; Yes ends with the broken join's box, nothing written,
// and No goes on to the join. The hash may finish under the open question:
// the run waits for the answer.
TEST_F(PartsFlowTest, StoppingTheVerificationAsksTheBreakQuestion)
{
    struct Case {
        const char* what;
        bool closeBox;
        int answer;
        bool finishesUnderTheQuestion;
    };
    // The last two rows let the hash finish while the question is still open, to show that the
    // answer decides and not whichever event comes first.
    const Case cases[] = {
        {"Cancel, then Yes", false, Answer::Yes, false},
        {"the close box, then Yes", true, Answer::Yes, false},
        {"Cancel, then No", false, Answer::No, false},
        {"Yes while the hash has finished", false, Answer::Yes, true},
        {"No while the hash has finished", false, Answer::No, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        AddParts(fresh, 3);
        fresh.mainWindow->list.items = {u"/in/set.bin.001", u"/in/set.bin.002", u"/in/set.bin.003"};
        // Only the first part has a checksum, so exactly one hash is alive when the user
        // interrupts.
        fresh.files.AddFile(u"/in/set.sfv", "set.bin.001 " + kCrcA + "\n");
        fresh.checks.digests[{u"/in/set.bin.001", HashKind::Crc32}] = kCrcA;
        // One byte per poll keeps the hash of the three-byte part unfinished until the test raises
        // the step.
        fresh.checks.bytesPerPoll = 1;
        fresh.saveAnswers.push_back(Wide(kOut));
        fresh.now = 0.5;
        window.OnSaveAs();
        ASSERT_NE(window.JoinOwner.PartsVerification, nullptr);
        ASSERT_EQ(fresh.checks.hashesAlive, 1);

        fresh.answers = {c.answer};
        bool asked = false;
        // Stands in for what happens while a message box is open. After Yes a second box reports
        // the broken join, and the flag keeps the steps below from running again for it.
        fresh.onMessageBox = [&](const fake::MessageCall&) {
            if (std::exchange(asked, true))
                return;
            // The clock counts in days, hence the division by 86400. 3723.5 seconds are 1 hour, 2
            // minutes and 3.5 seconds, shown later as 1:2'03". The half second keeps
            // floating-point error from turning the 3 into a 2.
            fresh.now = 0.5 + 3723.5 / 86400;
            if (!c.finishesUnderTheQuestion)
                return;
            // Far more than the part's three bytes, so the hash can finish within the five ticks
            // while the box is still open.
            fresh.checks.bytesPerPoll = 1 << 20;
            for (int i = 0; i < 5; ++i)
                fresh.Tick();
            EXPECT_TRUE(window.JoinOwner.PartsVerification->Running()) << "the run waits for the answer";
            EXPECT_TRUE(fresh.progressRecords.back()->alive);
        };
        bool canClose = true;
        if (c.closeBox)
            fresh.progressWindow->events.FormCloseQuery(canClose);
        else
            fresh.progressWindow->events.OnCancel();
        // Only the question so far. After Yes the box about the broken join appears during the
        // ticks below, not inside the cancel call.
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].Text(), "Do you want to break joining?");
        fresh.checks.bytesPerPoll = 1 << 20;
        // The verification object stays in place after its run ends, so it can be asked for
        // Running here and below without a null check.
        for (int i = 0; i < 100 && window.JoinOwner.PartsVerification->Running(); ++i)
            fresh.Tick();
        EXPECT_FALSE(window.JoinOwner.PartsVerification->Running());
        EXPECT_EQ(window.JoinOwner.Checking, 0);
        EXPECT_EQ(fresh.checks.hashesAlive, 0);
        if (c.answer == Answer::Yes) {
            ASSERT_EQ(fresh.messages.size(), 2u);
            EXPECT_EQ(fresh.messages[1].Text(), "Joining broken by user (elapsed time: 1:2'03\").");
            EXPECT_EQ(fresh.messages[1].Caption(), "Info");
            EXPECT_EQ(fresh.messages[1].flags, MessageStyle::Ok);
            EXPECT_EQ(window.Joining, 0);
            EXPECT_EQ(fresh.files.Status(Wide(kOut)).kind, platform::FileKind::Missing) << "nothing written";
            EXPECT_FALSE(fresh.progressRecords.back()->alive);
        } else {
            // After No the matching part raises no further question, so the break question remains
            // the only message.
            EXPECT_EQ(fresh.messages.size(), 1u);
            ASSERT_EQ(window.Joining, 1) << "No goes on to the join";
            RunProbe(fresh, window);
            fresh.TickUntilStopped(10'000);
            EXPECT_EQ(fresh.files.Contents(Wide(kOut)), "AAABBBCCC");
        }
        EXPECT_TRUE(fresh.unexpectedMessages.empty());
    }
}

// A checksum list that names many parts the list lacks, or many parts that
// fail, asks once: a thousand boxes one after the other are no question.
TEST_F(PartsFlowTest, ManyPartsAreNamedInOneQuestion)
{
    struct Case {
        const char* what;
        int parts; // named by the list, from set.bin.001 on; the first two are listed
        std::string text;
    };
    // Two parts are listed, so `parts` less 2 are missing. Up to four are spelled out in these
    // rows; with 998 named, 996 are missing, and the text gives three names and 996 - 3 = 993
    // more.
    const Case cases[] = {
        {"one", 3, "\"set.bin.003\" is named in set.sfv but is not in the list.\nJoin anyway?"},
        {"two", 4, "\"set.bin.003\" and \"set.bin.004\" are named in set.sfv but are not in the list.\nJoin anyway?"},
        {"four, all by name", 6,
         "\"set.bin.003\", \"set.bin.004\", \"set.bin.005\" and \"set.bin.006\" are named in set.sfv but are not in "
         "the list.\nJoin anyway?"},
        {"nine hundred and ninety-six", 998,
         "\"set.bin.003\", \"set.bin.004\", \"set.bin.005\" and 993 more are named in set.sfv but are not in the "
         "list.\nJoin anyway?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        // Only the two listed parts exist as files. The others are known from the checksum list
        // alone, so the question cannot come from looking through the folder.
        fresh.files.AddFile(u"/in").kind = platform::FileKind::Directory;
        fresh.files.AddFile(u"/in/set.bin.001", "AAA");
        fresh.files.AddFile(u"/in/set.bin.002", "BBB");
        std::string sfv;
        for (int i = 1; i <= c.parts; ++i) {
            char name[32];
            // Three digits hold the largest number used, 998, so the names stay in the pattern of
            // the listed parts.
            std::snprintf(name, sizeof name, "set.bin.%03d", i);
            sfv += std::string(name) + " " + kCrcA + "\n";
        }
        fresh.files.AddFile(u"/in/set.sfv", sfv);
        fresh.mainWindow->list.items = {u"/in/set.bin.001", u"/in/set.bin.002"};
        fresh.answers = {Answer::No};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        ASSERT_EQ(fresh.messages.size(), 1u);
        EXPECT_EQ(fresh.messages[0].Text(), c.text);
        EXPECT_EQ(fresh.messages[0].flags, MessageStyle::YesNo | MessageStyle::DefaultSecond);
        EXPECT_EQ(window.JoinOwner.PartsVerification, nullptr) << "No returns before any hash";
    }

    // Three listed parts of which two fail: one question names both.
    ThreeParts({"001", "002", "003"});
    // From here on the fixture's own platform is used, which the cases above have not touched.
    // Part 2 matches and lies between the two that fail, so the question must skip it and still
    // gather both names.
    Input("/in/set.sfv", "set.bin.001 " + kCrcA + "\nset.bin.002 " + kCrcB + "\nset.bin.003 cccccccc\n");
    Digest("set.bin.001", HashKind::Crc32, "0badf00d");
    Digest("set.bin.002", HashKind::Crc32, kCrcB);
    Digest("set.bin.003", HashKind::Crc32, "0badf00d");
    platform.answers = {Answer::No};
    SaveAs();
    Verify();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(LastText(), "\"set.bin.001\" and \"set.bin.003\" do not match their checksums (CRC-32 in set.sfv).\nJoin "
                          "anyway?");
    EXPECT_EQ(form.Joining, 0);
}

TEST_F(PartsFlowTest, SaveAsMakesNoFileCallOnTheWindowsThreadBeyondItsOwn)
{
    ThreeParts({"001", "002", "003"});
    // The two files serve different stages: set.sfv makes Save As verify a part before the join,
    // and set.bin.sha256 has the output checked after it.
    Input("/in/set.sfv", "set.bin.001 " + kCrcA + "\n");
    Input("/in/set.bin.sha256", kSha + "  set.bin\n");
    Digest("set.bin.001", HashKind::Crc32, kCrcA);
    platform.checks.digests[{Wide(kOut), HashKind::Sha256}] = kSha;
    // Drops calls recorded during the setup, so that what is counted starts with Save As.
    platform.files.windowThreadCalls.clear();
    SaveAs();
    Verify();
    ASSERT_EQ(form.Joining, 1);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // calls that were made.
    EXPECT_EQ(platform.files.windowThreadCalls, std::vector<std::string>{}) << "Save As and the verification";
    EXPECT_GE(platform.backgroundRuns, 2);
    RunToEnd();
    // The output check begins after the join and needs ticks of its own. The pointer is tested
    // first because no check need exist, and the limit keeps a stuck one from hanging the test.
    for (int i = 0; i < 100 && form.Check && form.Check->Running(); ++i)
        platform.Tick();
    EXPECT_EQ(LastText(), "The output matches its checksum (SHA-256 in set.bin.sha256).");
    // The join opens each input on its worker too.
    EXPECT_EQ(platform.files.windowThreadCalls, std::vector<std::string>{}) << "the join";
}

TEST_F(PartsFlowTest, AnOutputChecksumThatCannotBeUsedSaysSo)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool sha3Computable;
        std::string message; // empty: nothing after "Joining finished"
    };
    // In the first row the digest would match the output, but the file name does not tell the
    // algorithm, so nothing is compared. In the last row the CRC agrees and the SHA-256 does not,
    // as the file holds kOtherSha and the output hashes to kSha.
    const Case cases[] = {
        {"a list that names no algorithm",
         {{"CHECKSUMS", kSha + "  set.bin\n"}},
         true,
         "The output was not checked: the kind of checksum in CHECKSUMS is not known."},
        {"SHA-3 where the system has none",
         {{"set.bin.sha3", kSha + "\n"}},
         false,
         "The output was not checked: SHA3-256 in set.bin.sha3 cannot be computed on this system."},
        {"disagreeing files",
         {{"set.bin.sha256", kOtherSha + "\n"}, {"set.sfv", "set.bin " + kCrcA + "\n"}},
         true,
         "The output matches CRC-32 in set.sfv, but not SHA-256 in set.bin.sha256.\nOne of the checksum files is "
         "wrong."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        AddParts(fresh, 2);
        for (const auto& [name, text] : c.files)
            fresh.files.AddFile(Wide("/in/" + name), text);
        // Makes the fake refuse this one kind, while the digests registered below stay available.
        if (!c.sha3Computable)
            fresh.checks.unhashable = {HashKind::Sha3_256};
        fresh.checks.digests[{Wide(kOut), HashKind::Sha256}] = kSha;
        fresh.checks.digests[{Wide(kOut), HashKind::Crc32}] = kCrcA;
        fresh.mainWindow->list.items = {u"/in/set.bin.001", u"/in/set.bin.002"};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        fresh.TickUntilStopped(10'000);
        // The verdict on the output is the second message, so the join must have reported first,
        // and nothing may follow the verdict.
        ASSERT_EQ(fresh.messages.size(), 2u);
        EXPECT_EQ(fresh.messages[1].Text(), c.message);
        // An output that could not be checked is only information. Checksum files that contradict
        // each other are an error, and that message starts with "The output matches", so it falls
        // to the second caption.
        EXPECT_EQ(fresh.messages[1].Caption(),
                  c.message.starts_with("The output was not") ? "Info" : "Tessaline - Error");
    }
}

} // namespace
} // namespace tess::testing_join
