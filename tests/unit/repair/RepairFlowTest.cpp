// Save As with a recovery set beside the parts, on the fake platform: the
// scan finds what is damaged or missing, the question offers the rebuilding
// (or says that it cannot be done), and the join writes the parts with the
// rebuilt bytes in their places; the parts stay as they are, and a break
// writes nothing. The set is the one par2 made once (data/par2-set/: a.bin,
// b.bin and c.bin in slices of 1024 bytes, 7 recovery slices).
#include <filesystem>
#include <fstream>

#include "RepairFixtures.h"
#include "join/RepairRun.h"
#include "unit/join/JoinFixture.h"

namespace tess::testing_join {
namespace {

namespace fs = std::filesystem;

std::string Text(const repair::testing::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string Load(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string& Original(const std::string& name)
{
    static const std::map<std::string, std::string> files = {
        {"a.bin", Text(repair::testing::RandomBytes(30000, 31))},
        {"b.bin", Text(repair::testing::RandomBytes(12003, 32))},
        {"c.bin", Text(repair::testing::RandomBytes(6144, 33))},
    };
    return files.at(name);
}

const int kGoOn = MessageStyle::YesNo | MessageStyle::DefaultSecond;

// The set of the whole file v.bin that par2 made once.
const fs::path kWholeSet = fs::path(TESS_REPAIR_PAR2_SET).parent_path() / "par2-whole";

// A main window on the fake platform with the set (by default that of a.bin,
// b.bin and c.bin) in /in.
class RepairScene {
public:
    explicit RepairScene(const fs::path& set = TESS_REPAIR_PAR2_SET)
    {
        platform.files.AddFile(u"/in").kind = platform::FileKind::Directory;
        platform.files.AddFile(u"/out").kind = platform::FileKind::Directory;
        for (const fs::directory_entry& entry : fs::directory_iterator(set))
            platform.files.AddFile(Wide("/in/" + entry.path().filename().string()), Load(entry.path()));
    }
    // These files in /in, listed in this order.
    void List(const std::vector<std::pair<std::string, std::string>>& files)
    {
        platform.mainWindow->list.items.clear();
        for (const auto& [name, bytes] : files) {
            platform.files.AddFile(Wide("/in/" + name), bytes);
            platform.mainWindow->list.items.push_back(Wide("/in/" + name));
        }
    }
    // The parts `listed` in /in, `damaged` giving some of them other bytes.
    void Parts(const std::vector<std::string>& listed, const std::map<std::string, std::string>& damaged = {})
    {
        platform.mainWindow->list.items.clear();
        for (const std::string& name : listed) {
            const auto changed = damaged.find(name);
            platform.files.AddFile(Wide("/in/" + name), changed != damaged.end() ? changed->second : Original(name));
            platform.mainWindow->list.items.push_back(Wide("/in/" + name));
        }
    }
    // Flips a byte of a file of the set.
    void DamageRecoveryFile(const std::string& name, std::size_t at)
    {
        std::string bytes = Contents("/in/" + name);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        platform.files.AddFile(Wide("/in/" + name), bytes);
    }
    // Ticks the scan, its question and the rebuilding to the join, and the
    // join to its end.
    void Run()
    {
        for (int i = 0; i < 1000 && form.JoinOwner.Repair && form.JoinOwner.Repair->Running(); ++i) {
            platform.RunWorkerTask();
            platform.Tick();
        }
        RunProbe(platform, form);
        platform.TickUntilStopped(10'000);
    }
    void SaveAs(const std::string& output = kOut)
    {
        m_output = output;
        platform.saveAnswers.push_back(Wide(output));
        form.OnSaveAs();
    }
    std::string Contents(const std::string& name) { return platform.files.Contents(Wide(name)); }
    std::string Output() { return Contents(m_output); }
    bool OutputExists() { return platform.files.Find(Wide(m_output)) != nullptr; }
    bool Gated()
    {
        bool canClose = true;
        form.FormCloseQuery(canClose);
        return !canClose;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : platform.messages)
            texts.push_back(message.Text());
        return texts;
    }

    FakePlatform platform;
    TForm1 form{platform};

private:
    std::string m_output = kOut;
};

std::string WithByteChanged(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    return bytes;
}

std::string WithStretchOverwritten(std::string bytes, std::size_t at, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[at + i] = 'Z';
    return bytes;
}

constexpr const char* kOneDamaged = "\"a.bin\" is damaged.\nThe recovery files (set.par2) can rebuild it: 1 of their 7 "
                                    "blocks are needed.\nRebuild it while joining? The parts stay as they are.";

TEST(RepairFlowTest, TheQuestionDecidesWhatIsJoined)
{
    const std::string all = Original("a.bin") + Original("b.bin") + Original("c.bin");
    const std::string damagedA = WithByteChanged(Original("a.bin"), 5000);
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        std::map<std::string, std::string> damaged;
        int answer;
        std::string question;
        int flags;
        std::optional<std::string> output; // nullopt: none
        // The check of the output after "Joining finished" (empty: none).
        std::string checked = {};
        // A byte flipped in a file of the set, at an offset.
        std::optional<std::pair<std::string, std::size_t>> damagedRecovery = {};
    };
    const auto offer = [](const std::string& part, int lost, int held) {
        return "\"" + part + "\" is damaged.\nThe recovery files (set.par2) can rebuild it: " + std::to_string(lost) +
               " of their " + std::to_string(held) +
               " blocks are needed.\nRebuild it while joining? The parts stay as they are.";
    };
    std::string inserted = Original("a.bin");
    inserted.insert(5000, "XYZ");
    const std::string& b = Original("b.bin");
    const std::string matches = "The output matches its checksum (MD5 in set.par2).";
    const std::string twoDamaged = "\"a.bin\" and 1 more parts are damaged or missing.\nThe recovery files (set.par2) "
                                   "can rebuild it: 7 of their 7 "
                                   "blocks are needed.\nRebuild it while joining? The parts stay as they are.";
    const Case cases[] = {
        {"one byte changed, Yes rebuilds it",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", damagedA}},
         Answer::Yes,
         kOneDamaged,
         MessageStyle::YesNoCancel,
         all,
         matches},
        {"No joins the parts as listed",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", damagedA}},
         Answer::No,
         kOneDamaged,
         MessageStyle::YesNoCancel,
         damagedA + Original("b.bin") + Original("c.bin"),
         "The output does not match its checksum (MD5 in set.par2).\nA part may be damaged, missing or out of order."},
        {"Cancel returns to the list",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", damagedA}},
         Answer::Cancel,
         kOneDamaged,
         MessageStyle::YesNoCancel,
         std::nullopt},
        {"a damaged part and a missing one, rebuilt in their places",
         {"a.bin", "b.bin"},
         {{"a.bin", damagedA}},
         Answer::Yes,
         twoDamaged,
         MessageStyle::YesNoCancel,
         all,
         matches},
        {"a whole block overwritten",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", WithStretchOverwritten(Original("a.bin"), 2048, 1024)}},
         Answer::Yes,
         offer("a.bin", 1, 7),
         MessageStyle::YesNoCancel,
         all,
         matches},
        // The last of b.bin's 12 slices holds 739 bytes.
        {"a part cut short",
         {"a.bin", "b.bin", "c.bin"},
         {{"b.bin", b.substr(0, b.size() - 100)}},
         Answer::Yes,
         offer("b.bin", 1, 7),
         MessageStyle::YesNoCancel,
         all,
         matches},
        // The slice that holds them is lost; those after it are found
        // 3 bytes on.
        {"bytes inserted",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", inserted}},
         Answer::Yes,
         offer("a.bin", 1, 7),
         MessageStyle::YesNoCancel,
         all,
         matches},
        // A recovery slice of the volume fails its packet's MD5: 6 are held.
        {"a damaged recovery volume",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", damagedA}},
         Answer::Yes,
         offer("a.bin", 1, 6),
         MessageStyle::YesNoCancel,
         all,
         matches,
         std::pair<std::string, std::size_t>{"set.vol3+4.par2", 500}},
        {"too many lost blocks: the join as listed only if the user says so",
         {"a.bin", "b.bin", "c.bin"},
         {{"a.bin", WithStretchOverwritten(Original("a.bin"), 0, 8 * 1024)}},
         Answer::No,
         "\"a.bin\" is damaged, and the recovery files (set.par2) cannot rebuild it: 8 blocks are lost, and they "
         "hold 7.\nJoin anyway?",
         kGoOn,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairScene fresh;
        fresh.Parts(c.listed, c.damaged);
        if (c.damagedRecovery)
            fresh.DamageRecoveryFile(c.damagedRecovery->first, c.damagedRecovery->second);
        fresh.platform.answers = {c.answer};
        fresh.SaveAs();
        fresh.Run();
        const auto texts = fresh.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], c.question);
        EXPECT_EQ(fresh.platform.messages[0].Caption(), "Tessaline");
        EXPECT_EQ(fresh.platform.messages[0].flags, c.flags);
        if (c.output) {
            ASSERT_TRUE(fresh.OutputExists());
            EXPECT_TRUE(fresh.Output() == *c.output) << "the output is not what the set describes";
            ASSERT_GE(texts.size(), 2u);
            EXPECT_TRUE(texts[1].starts_with("Joining finished")) << texts[1];
            EXPECT_EQ(texts.size() > 2 ? texts[2] : std::string(), c.checked);
        } else {
            EXPECT_FALSE(fresh.OutputExists());
        }
        EXPECT_TRUE(fresh.platform.files.pendingOutputs.empty());
        for (const std::string& name : c.listed) {
            const auto changed = c.damaged.find(name);
            EXPECT_TRUE(fresh.Contents("/in/" + name) ==
                        (changed != c.damaged.end() ? changed->second : Original(name)))
                << name << " was changed";
        }
        EXPECT_EQ(fresh.platform.files.OpenHandles(), 0);
        EXPECT_TRUE(fresh.platform.unexpectedMessages.empty());
    }
}

TEST(RepairFlowTest, WholePartsAskNothing)
{
    RepairScene scene;
    scene.Parts({"a.bin", "b.bin", "c.bin"});
    scene.SaveAs();
    scene.Run();
    ASSERT_EQ(scene.Texts().size(), 2u);
    EXPECT_EQ(scene.Texts()[0].rfind("Joining finished", 0), 0u) << scene.Texts()[0];
    EXPECT_EQ(scene.Texts()[1], "The output matches its checksum (MD5 in set.par2).");
    EXPECT_TRUE(scene.Output() == Original("a.bin") + Original("b.bin") + Original("c.bin"));
}

// Cancel during the scan or the rebuilding asks the break question; Yes ends
// at once with the broken join's box, and nothing is written.
TEST(RepairFlowTest, ABreakWritesNothing)
{
    for (const bool whileRebuilding : {false, true}) {
        SCOPED_TRACE(whileRebuilding ? "while rebuilding" : "while scanning");
        RepairScene fresh;
        fresh.Parts({"a.bin", "b.bin", "c.bin"}, {{"a.bin", WithByteChanged(Original("a.bin"), 100)}});
        fresh.platform.holdWorkerTasks = true;
        fresh.platform.answers = {Answer::Yes, Answer::Yes};
        fresh.SaveAs();
        ASSERT_NE(fresh.form.JoinOwner.Repair, nullptr);
        if (whileRebuilding) {
            ASSERT_TRUE(fresh.platform.RunWorkerTask());
            fresh.platform.Tick();
            ASSERT_EQ(fresh.Texts().size(), 1u);
            EXPECT_EQ(fresh.Texts()[0], kOneDamaged);
            ASSERT_TRUE(fresh.form.JoinOwner.Repair->Running());
            EXPECT_EQ(Utf8(fresh.platform.progressWindow->labels[0].Caption()), "Rebuilding 1 blocks");
        } else {
            EXPECT_EQ(Utf8(fresh.platform.progressWindow->labels[0].Caption()), "Verifying parts");
        }
        EXPECT_TRUE(fresh.Gated());
        fresh.platform.progressWindow->events.OnCancel();
        EXPECT_EQ(fresh.Texts().back(), "Do you want to break joining?");
        fresh.platform.Tick();
        EXPECT_FALSE(fresh.form.JoinOwner.Repair->Running());
        EXPECT_EQ(fresh.Texts().back().rfind("Joining broken by user", 0), 0u) << fresh.Texts().back();
        EXPECT_EQ(fresh.form.JoinOwner.Checking, 0);
        EXPECT_EQ(fresh.form.Joining, 0);
        EXPECT_FALSE(fresh.OutputExists());
        EXPECT_TRUE(fresh.platform.files.pendingOutputs.empty());
        EXPECT_TRUE(fresh.platform.unexpectedMessages.empty());
    }
}

// Where a file of a set of the parts that is not listed goes: by the numbers
// of the set's names, whatever their widths, and several in one gap in the
// order of their numbers (the set lists its files by their ids). Names that
// are no numbered set keep the comparison of names.
TEST(RepairFlowTest, AMissingPartGoesWhereItsNumberPutsIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> set; // in the set's order
        std::vector<std::string> listed;
        std::vector<std::string> output;
    };
    const std::vector<Case> cases = {
        {"unequal widths after a dot", {"p.11", "p.9", "p.10"}, {"p.9", "p.11"}, {"p.9", "p.10", "p.11"}},
        {"unequal widths in the name",
         {"segment10.ts", "segment9.ts", "segment8.ts"},
         {"segment8.ts", "segment10.ts"},
         {"segment8.ts", "segment9.ts", "segment10.ts"}},
        {"the first missing", {"v.10", "v.9", "v.8"}, {"v.9", "v.10"}, {"v.8", "v.9", "v.10"}},
        {"the last missing", {"v.8", "v.9", "v.10"}, {"v.8", "v.9"}, {"v.8", "v.9", "v.10"}},
        {"several in one gap",
         {"x.12", "x.10", "x.9", "x.11", "x.8"},
         {"x.8", "x.12"},
         {"x.8", "x.9", "x.10", "x.11", "x.12"}},
        {"a listed file outside the set", {"p.9", "p.10"}, {"p.9", "notes.txt"}, {"p.9", "notes.txt", "p.10"}},
        {"no numbered set", {"b.bin", "a.bin", "c.bin"}, {"a.bin", "c.bin"}, {"a.bin", "b.bin", "c.bin"}},
    };
    const SameName same = [](const WideString& a, const WideString& b) { return a == b; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WideString> setNames;
        for (const std::string& name : c.set)
            setNames.push_back(Wide(name));
        std::vector<WideString> listedNames;
        std::vector<std::optional<std::uint32_t>> listedAs;
        for (const std::string& name : c.listed) {
            listedNames.push_back(Wide(name));
            const auto at = std::find(c.set.begin(), c.set.end(), name);
            listedAs.push_back(at == c.set.end()
                                   ? std::nullopt
                                   : std::optional<std::uint32_t>(static_cast<std::uint32_t>(at - c.set.begin())));
        }
        std::vector<std::string> output;
        for (const OutputPlace& place : PlaceSetFiles(setNames, listedNames, listedAs, same))
            output.push_back(place.listed ? c.listed[place.index] : c.set[place.index]);
        EXPECT_EQ(output, c.output);
    }
}

// A set of the whole file (data/par2-whole/: `par2 c -s1024 -r20 -n1` of
// v.bin, 24,576 random bytes, checked with `par2 v`), and its three parts
// with the contents of the first two swapped under their names: every block
// is found, but not where the list puts it. With a block lost too, the
// rebuilt output takes each found stretch from where it lies and is the
// original. With none lost nothing is asked and the join is as listed (the
// check after it, which says that the output does not match, hashes the
// file: the fake platform has no such digest, the GUI tests do). The parts
// are unchanged either way.
TEST(RepairFlowTest, TwoPartsSwappedInASetOfTheWholeFile)
{
    const std::string whole = Text(repair::testing::RandomBytes(3 * 8192, 41));
    const std::string first = whole.substr(0, 8192);
    const std::string second = whole.substr(8192, 8192);
    const std::string third = whole.substr(2 * 8192);
    for (const bool blockLost : {true, false}) {
        SCOPED_TRACE(blockLost ? "a block lost too" : "nothing lost");
        RepairScene fresh(kWholeSet);
        const std::vector<std::pair<std::string, std::string>> parts = {
            {"v.bin.001", second}, {"v.bin.002", first}, {"v.bin.003", blockLost ? WithByteChanged(third, 10) : third}};
        fresh.List(parts);
        fresh.platform.answers = {Answer::Yes};
        fresh.SaveAs("/out/v.bin");
        fresh.Run();
        const auto texts = fresh.Texts();
        ASSERT_FALSE(texts.empty());
        ASSERT_TRUE(fresh.OutputExists());
        if (blockLost) {
            EXPECT_EQ(
                texts[0].rfind("\"v.bin.003\" is damaged.\nThe recovery files (v.bin.par2) can rebuild it: 1 of", 0),
                0u)
                << texts[0];
            EXPECT_TRUE(fresh.Output() == whole) << "the rebuilt output is not the original";
        } else {
            EXPECT_TRUE(texts[0].starts_with("Joining finished")) << texts[0];
            EXPECT_TRUE(fresh.Output() == second + first + third);
        }
        for (const auto& [name, bytes] : parts)
            EXPECT_TRUE(fresh.Contents("/in/" + name) == bytes) << name << " was changed";
        EXPECT_TRUE(fresh.platform.files.pendingOutputs.empty());
        EXPECT_TRUE(fresh.platform.unexpectedMessages.empty());
    }
}

// A rebuild that fails after Yes: a part that can no longer be read, or one
// whose bytes changed since the scan, so that the rebuilt block does not
// match the set. Either way the user is asked; No writes nothing, and Yes
// joins as listed, which ends with the read failure's report or with the
// check's mismatch, never with a match. The parts are unchanged.
TEST(RepairFlowTest, ARebuildThatFailsNeverPassesForSuccess)
{
    const std::string damagedA = WithByteChanged(Original("a.bin"), 5000);
    const std::string failed = "\"set.par2\" could not rebuild the parts.\nJoin anyway?";
    for (const bool readFails : {true, false}) {
        for (const int answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(readFails ? "a part cannot be read" : "a part changed") +
                         (answer == Answer::Yes ? ", Yes" : ", No"));
            RepairScene fresh;
            fresh.Parts({"a.bin", "b.bin", "c.bin"}, {{"a.bin", damagedA}});
            fresh.platform.holdWorkerTasks = true;
            fresh.platform.answers = {Answer::Yes, answer};
            fresh.SaveAs();
            ASSERT_TRUE(fresh.platform.RunWorkerTask());
            fresh.platform.Tick();
            ASSERT_EQ(fresh.Texts().size(), 1u);
            EXPECT_EQ(fresh.Texts()[0], kOneDamaged);
            std::string changed = Original("c.bin");
            if (readFails) {
                fresh.platform.files.failReadFrom[u"/in/b.bin"] = 1;
            } else {
                // The same file, as the scan's handles read it.
                changed[10] = static_cast<char>(changed[10] ^ 1);
                fresh.platform.files.Find(u"/in/c.bin")->bytes = changed;
            }
            ASSERT_TRUE(fresh.platform.RunWorkerTask());
            fresh.platform.Tick();
            ASSERT_EQ(fresh.Texts().size(), 2u);
            EXPECT_EQ(fresh.Texts()[1], failed);
            EXPECT_EQ(fresh.platform.messages[1].flags, kGoOn);
            fresh.platform.holdWorkerTasks = false;
            fresh.Run();
            const auto texts = fresh.Texts();
            if (answer == Answer::No) {
                EXPECT_EQ(texts.size(), 2u);
                EXPECT_FALSE(fresh.OutputExists());
            } else if (readFails) {
                ASSERT_EQ(texts.size(), 3u);
                EXPECT_EQ(texts[2].rfind("Joining stopped: cannot read \"/in/b.bin\"", 0), 0u) << texts[2];
                EXPECT_FALSE(fresh.OutputExists());
            } else {
                ASSERT_EQ(texts.size(), 4u);
                EXPECT_TRUE(texts[2].starts_with("Joining finished")) << texts[2];
                EXPECT_EQ(texts[3], "The output does not match its checksum (MD5 in set.par2).\nA part may be "
                                    "damaged, missing or out of order.");
                EXPECT_TRUE(fresh.Output() == damagedA + Original("b.bin") + changed);
            }
            EXPECT_TRUE(fresh.Contents("/in/a.bin") == damagedA);
            EXPECT_TRUE(fresh.Contents("/in/b.bin") == Original("b.bin"));
            EXPECT_TRUE(fresh.platform.files.pendingOutputs.empty());
            EXPECT_EQ(fresh.form.Joining, 0);
            EXPECT_TRUE(fresh.platform.unexpectedMessages.empty());
        }
    }
}

// A file outside the recovery set listed among the parts. Of a set of the
// parts, the rebuilt output keeps it where it is listed, and the check after
// the join, which could only speak of the set's files, says nothing. Of a
// set of the whole file, whose rebuilt output would be that file alone, the
// rebuilding is not offered: the join is as listed, and the check after it
// says that the output is not the set's file.
TEST(RepairFlowTest, AFileOutsideTheSetIsJoinedWhereItIsListed)
{
    const std::string whole = Text(repair::testing::RandomBytes(3 * 8192, 41));
    const std::string notes = "notes beside the parts";
    for (const bool ofTheWhole : {false, true}) {
        SCOPED_TRACE(ofTheWhole ? "a set of the whole file" : "a set of the parts");
        RepairScene fresh(ofTheWhole ? kWholeSet : fs::path(TESS_REPAIR_PAR2_SET));
        const std::string damaged =
            ofTheWhole ? WithByteChanged(whole.substr(0, 8192), 5) : WithByteChanged(Original("a.bin"), 5);
        using Files = std::vector<std::pair<std::string, std::string>>;
        const Files parts = ofTheWhole ? Files{{"v.bin.001", damaged},
                                               {"notes.txt", notes},
                                               {"v.bin.002", whole.substr(8192, 8192)},
                                               {"v.bin.003", whole.substr(2 * 8192)}}
                                       : Files{{"a.bin", damaged},
                                               {"notes.txt", notes},
                                               {"b.bin", Original("b.bin")},
                                               {"c.bin", Original("c.bin")}};
        fresh.List(parts);
        fresh.platform.answers = {Answer::Yes};
        fresh.SaveAs("/out/v.bin");
        fresh.Run();
        const auto texts = fresh.Texts();
        ASSERT_TRUE(fresh.OutputExists());
        if (ofTheWhole) {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_TRUE(texts[0].starts_with("Joining finished")) << texts[0];
            // Its size is not the file's: no hash is needed to say so.
            EXPECT_EQ(texts[1], "The output does not match its checksum (MD5 in v.bin.par2).\nA part may be "
                                "damaged, missing or out of order.");
            std::string listed;
            for (const auto& part : parts)
                listed += part.second;
            EXPECT_TRUE(fresh.Output() == listed);
        } else {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[0].rfind("\"a.bin\" is damaged.", 0), 0u) << texts[0];
            EXPECT_TRUE(texts[1].starts_with("Joining finished")) << texts[1];
            EXPECT_TRUE(fresh.Output() == Original("a.bin") + notes + Original("b.bin") + Original("c.bin"));
        }
        for (const auto& [name, bytes] : parts)
            EXPECT_TRUE(fresh.Contents("/in/" + name) == bytes) << name << " was changed";
        EXPECT_TRUE(fresh.platform.unexpectedMessages.empty());
    }
}

// The parts the offer names for a set of the whole file, six parts of four
// blocks each: a lost stretch is named by the listed part that holds it, and
// bytes the listed parts lack by the parts their numbering misses there, not
// by the part that comes next in the list.
TEST(RepairFlowTest, TheOfferNamesTheDamagedAndTheMissingParts)
{
    const std::string whole = Text(repair::testing::RandomBytes(3 * 8192, 41));
    const auto part = [&](int n) { return whole.substr(static_cast<std::size_t>(n - 1) * 4096, 4096); };
    const auto name = [](int n) { return "v.bin.00" + std::to_string(n); };
    const std::string several = " and 1 more parts are damaged or missing.";
    const struct {
        const char* what;
        std::vector<int> listed;
        std::map<int, std::size_t> changed; // a byte of a part, at an offset
        std::vector<int> answers;           // before the offer
        std::string opening;
    } cases[] = {
        {"the first part missing", {2, 3, 4, 5, 6}, {}, {Answer::Yes}, "\"v.bin.001\" is damaged."},
        {"a part missing, another damaged", {1, 2, 4, 5, 6}, {{5, 100}}, {Answer::Yes}, "\"v.bin.003\"" + several},
        {"the first missing, the next damaged", {2, 3, 4, 5, 6}, {{2, 4000}}, {Answer::Yes}, "\"v.bin.001\"" + several},
        {"the last part missing", {1, 2, 3, 4, 5}, {}, {}, "\"v.bin.006\" is damaged."},
        {"a part damaged after one missing", {1, 3, 4, 5, 6}, {{4, 9}}, {Answer::Yes}, "\"v.bin.002\"" + several},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepairScene fresh(kWholeSet);
        std::vector<std::pair<std::string, std::string>> files;
        for (const int n : c.listed) {
            std::string bytes = part(n);
            if (const auto at = c.changed.find(n); at != c.changed.end())
                bytes = WithByteChanged(bytes, at->second);
            files.emplace_back(name(n), bytes);
        }
        fresh.List(files);
        fresh.platform.answers.assign(c.answers.begin(), c.answers.end());
        fresh.platform.answers.push_back(Answer::Yes);
        fresh.SaveAs("/out/v.bin");
        fresh.Run();
        const auto texts = fresh.Texts();
        ASSERT_GT(texts.size(), c.answers.size());
        const std::string& offer = texts[c.answers.size()];
        EXPECT_EQ(offer.substr(0, offer.find('\n')), c.opening);
        EXPECT_TRUE(fresh.Output() == whole) << "the rebuilt output is not the original";
        EXPECT_TRUE(fresh.platform.unexpectedMessages.empty());
    }
}

} // namespace
} // namespace tess::testing_join
