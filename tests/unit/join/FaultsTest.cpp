// Faults that a join must survive with the user's data intact and an honest
// report: never "Joining finished" when the output is not whole on the device.
#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

constexpr const char* kError = "Tessaline - Error";

TEST_F(JoinTest, AnOutputThatIsAlsoAnInputIsRefusedBeforeItIsEmptied)
{
    struct Case {
        const char* what;
        std::string output;
        std::string listed; // the entry that is the output
    };
    const Case cases[] = {
        {"the same name, last in the list", "/in/c", "/in/c"},
        {"a link to a listed input", "/out/link-to-b", "/in/b"},
        {"a listed link to the output", "/in/c", "/in/link-to-c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        fresh.files.AddFile(u"/in/a", "AAA");
        fresh.files.AddFile(u"/in/b", "BBB");
        fresh.files.AddFile(u"/in/c", "CCC");
        fresh.files.AddLink(u"/out/link-to-b", u"/in/b");
        fresh.files.AddLink(u"/in/link-to-c", u"/in/c");
        fresh.mainWindow->list.items = {u"/in/a", u"/in/b", u"/in/c"};
        if (c.listed == "/in/link-to-c")
            fresh.mainWindow->list.items.back() = u"/in/link-to-c";
        fresh.saveAnswers.push_back(Wide(c.output));
        fresh.answers = {Answer::Yes};
        window.OnSaveAs();
        ASSERT_EQ(fresh.messages.size(), 2u);
        EXPECT_EQ(fresh.messages[0].Text(), "File already exists. Overwrite?");
        EXPECT_EQ(fresh.messages[1].Text(),
                  "The output file is also in the file list:\n\"" + c.listed + "\"\nChoose another output file.");
        EXPECT_EQ(fresh.messages[1].Caption(), kError);
        EXPECT_EQ(fresh.messages[1].flags, MessageStyle::IconError);
        EXPECT_EQ(fresh.files.Contents(u"/in/b"), "BBB");
        EXPECT_EQ(fresh.files.Contents(u"/in/c"), "CCC");
        EXPECT_EQ(Utf8(window.OutputDir), c.output.substr(0, c.output.rfind('/') + 1)) << "remembered first";
        EXPECT_EQ(fresh.files.OpenHandles(), 0);
        EXPECT_EQ(window.Joining, 0);
    }
}

// A listed file that is missing, chosen as the output: the output takes its
// name only once whole, so the entry stays missing and the join never copies
// the output into itself.
TEST_F(JoinTest, ANewOutputThatIsListedIsStillMissingWhenMeasured)
{
    Input("/in/a", "AAA");
    List({"/in/a", kOut});
    SaveAs();
    EXPECT_EQ(LastText(), std::string("Cannot open \"") + kOut +
                              "\"\nFile is missing or wrong character with diacritics is in the name of the file.\n"
                              "Try removing/substituting characters with diacritics.");
    EXPECT_FALSE(OutputExists());
    EXPECT_TRUE(platform.files.pendingOutputs.empty());
    EXPECT_EQ(platform.files.OpenHandles(), 0);
    EXPECT_EQ(form.Joining, 0);
}

class WriteFaultTest : public JoinTest, public testing::WithParamInterface<bool> {
protected:
    WriteFaultTest()
    {
        platform.files.copyUnsupported = !GetParam();
        Input("/in/a", "AAAA").updatable = false; // 65,535 bytes a tick
        Input("/in/b", "BBBB");
        List({"/in/a", "/in/b"});
    }
};

TEST_P(WriteFaultTest, AShortWriteIsContinued)
{
    platform.files.shortWrite = 3;
    SaveAs();
    RunToEnd();
    EXPECT_EQ(Output(), "AAAABBBB");
    EXPECT_EQ(LastText(), "Joining finished (elapsed time: 0:0'00\").");
}

TEST_P(WriteFaultTest, AFailedWriteStopsTheJoinAsIncomplete)
{
    platform.files.writeLimit = 6; // the disk fills up inside B
    SaveAs();
    RunToEnd();
    EXPECT_FALSE(OutputExists()) << "nothing is saved";
    EXPECT_EQ(LastText(), "Joining stopped: cannot write the output file (No space left on device).\n"
                          "Nothing was saved, and any earlier file of that name is unchanged.");
    EXPECT_EQ(LastCaption(), kError);
    EXPECT_EQ(LastFlags(), MessageStyle::IconError);
    EXPECT_EQ(platform.messages.size(), 1u);
    ExpectReleased();
}

// A write that takes no byte sets no error of its own: the report must not
// show whatever failed before it (here a look at a missing file).
TEST_P(WriteFaultTest, AWriteThatTakesNothingReportsNoSpace)
{
    platform.files.shortWrite = 0;
    SaveAs();
    EXPECT_EQ(platform.files.OpenInput(u"/in/missing"), platform::kInvalidFile);
    ASSERT_EQ(platform.files.LastErrorText(), "No such file or directory");
    RunToEnd();
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(LastText(), "Joining stopped: cannot write the output file (No space left on device).\n"
                          "Nothing was saved, and any earlier file of that name is unchanged.");
    ExpectReleased();
}

// On network and FUSE file systems a full disk or quota may show only when the
// output is closed: the join must not say "Joining finished" then.
TEST_P(WriteFaultTest, AFailedCloseOfTheOutputStopsTheJoinAsIncomplete)
{
    platform.files.closeFailure = "Disk quota exceeded";
    SaveAs();
    RunToEnd();
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(LastText(), "Joining stopped: cannot write the output file (Disk quota exceeded).\n"
                          "Nothing was saved, and any earlier file of that name is unchanged.");
    EXPECT_EQ(LastCaption(), kError);
    EXPECT_EQ(LastFlags(), MessageStyle::IconError);
    EXPECT_EQ(platform.messages.size(), 1u);
    ExpectReleased();
}

// A broken join's output is incomplete anyway, and says so.
TEST_P(WriteFaultTest, AFailedCloseAfterABreakKeepsTheBreakMessage)
{
    platform.files.closeFailure = "Disk quota exceeded";
    SaveAs();
    platform.Tick();
    form.ProgressForm->CancelRequested = 1;
    RunToEnd();
    EXPECT_EQ(LastText(), "Joining broken by user (elapsed time: 0:0'00\").");
    ExpectReleased();
}

TEST_P(WriteFaultTest, AnInputGoneBeforeItsTurnStopsTheJoin)
{
    SaveAs();
    platform.files.Remove(u"/in/b");
    RunToEnd();
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(
        LastText(),
        "Joining stopped: cannot open \"/in/b\".\nNothing was saved, and any earlier file of that name is unchanged.");
    EXPECT_EQ(LastCaption(), kError);
    EXPECT_EQ(LastFlags(), MessageStyle::IconError);
    ExpectReleased();
}

TEST_P(WriteFaultTest, AFailedReadCountsNothingAndStopsTheJoin)
{
    Input("/in/big", Bytes(100'000)).updatable = false;
    List({"/in/a", "/in/big"});
    platform.files.failReadFrom[u"/in/big"] = 2; // the join's second read of it
    SaveAs();
    for (int tick = 0; tick < 2; ++tick) // A in one step, then big opened and read once
        platform.Tick();
    ASSERT_EQ(form.Join.DoneBytes, 4 + 65'535);
    ASSERT_EQ(Progress().Label2.Caption(), u"65%");
    const int clockReads = platform.clockReads;
    platform.Tick();
    EXPECT_EQ(form.Join.DoneBytes, 4 + 65'535);
    EXPECT_EQ(platform.clockReads, clockReads) << "a refresh of the time left would read the clock";
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(LastText(), "Joining stopped: cannot read \"/in/big\" (Input/output error).\nNothing was saved, and any "
                          "earlier file of that name is unchanged.");
    EXPECT_EQ(LastCaption(), kError);
    EXPECT_EQ(LastFlags(), MessageStyle::IconError);
    ExpectReleased();
}

INSTANTIATE_TEST_SUITE_P(CopyPaths, WriteFaultTest, testing::Bool(),
                         [](const auto& paramInfo) { return paramInfo.param ? "KernelCopy" : "ReadAndWrite"; });

TEST_F(JoinTest, AJoinAcrossMidnightReportsItsTrueLength)
{
    Input("/in/a", "AAA");
    List({"/in/a"});
    platform.now = 0.875; // 21:00
    SaveAs();
    platform.now = 0.125 + 0.5 / 86400; // 03:00:00.5
    RunToEnd();
    EXPECT_EQ(LastText(), "Joining finished (elapsed time: 6:0'00\").");
}

} // namespace
} // namespace tess::testing_join
