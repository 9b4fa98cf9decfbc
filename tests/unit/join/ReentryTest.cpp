// Ticks that arrive while a modal box is open, as the event loop delivers
// them, must return at once.
#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

class ReentryTest : public JoinTest {
protected:
    ReentryTest()
    {
        Input("/in/a", "AAA");
        Input("/in/b", "BB");
        List({"/in/a", "/in/b"});
    }
    // While any box is open, ticks as a modal loop would and records whether
    // one of them did any work.
    void TickInsideBoxes()
    {
        platform.onMessageBox = [this](const fake::MessageCall&) {
            const auto reads = platform.files.readRequests.size();
            const auto opens = platform.files.inputOpens;
            const auto copies = platform.files.copyRequests.size();
            const auto messages = platform.messages.size();
            platform.Tick();
            form.JoinOwner.JoinTimerProc();
            if (platform.files.readRequests.size() != reads || platform.files.inputOpens != opens ||
                platform.files.copyRequests.size() != copies || platform.messages.size() != messages)
                ++ticksThatWorked;
            ++boxesOpened;
        };
    }
    int ticksThatWorked = 0;
    int boxesOpened = 0;
};

TEST_F(ReentryTest, TicksDuringTheSetUpOfALaterJoinReturnAtOnce)
{
    SaveAs();
    RunToEnd();
    ASSERT_EQ(Output(), "AAABB");
    TickInsideBoxes();
    platform.answers = {Answer::No, Answer::Yes};
    platform.saveAnswers = {Wide(kOut), Wide(kOut)};
    form.OnSaveAs(); // two overwrite questions
    EXPECT_EQ(boxesOpened, 2);
    EXPECT_EQ(ticksThatWorked, 0);
    EXPECT_EQ(form.Joining, 1);
    RunToEnd();
    EXPECT_EQ(Output(), "AAABB");
}

TEST_F(ReentryTest, TicksDuringTheBreakQuestionReturnAtOnce)
{
    platform.files.secondsPerCall = 1; // a step moves one chunk
    SaveAs();
    platform.Tick(); // A is copied whole: B comes next
    ASSERT_EQ(form.Join.InputsOpened, 1u);
    TickInsideBoxes();
    for (const int answer : {Answer::No, Answer::Yes}) {
        platform.answers = {answer};
        Progress().OnCancel();
    }
    EXPECT_EQ(boxesOpened, 2);
    EXPECT_EQ(ticksThatWorked, 0);
    EXPECT_EQ(form.TickBusy, 0);
    EXPECT_EQ(form.Join.State, TickState::Opening) << "the join paused where it stood";
    EXPECT_EQ(form.Join.InputsOpened, 1u);
    EXPECT_EQ(form.Join.DoneBytes, 3);
    RunToEnd();
    EXPECT_EQ(LastText(), "Joining broken by user (elapsed time: 0:0'00\").");
}

TEST_F(ReentryTest, TicksDuringTheEndMessageReturnAtOnce)
{
    SaveAs();
    TickInsideBoxes();
    RunToEnd();
    EXPECT_EQ(boxesOpened, 1);
    EXPECT_EQ(ticksThatWorked, 0);
    EXPECT_EQ(Output(), "AAABB");
}

} // namespace
} // namespace tess::testing_join
