// The join's progress on the taskbar button or launcher entry: shown from the
// launch, moved with the bar, paused while the break question is open, in
// the error state while an error report is open, and cleared at every end.
#include <functional>
#include <optional>

#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

using fake::TaskbarShown;
using platform::TaskbarState;

struct TaskbarEnd {
    const char* name;
    std::function<void(FakePlatform&)> before;
    std::function<void(FakePlatform&, TForm1&)> during;
    // What the taskbar shows while the end's box is open.
    TaskbarState whileBoxOpen;
};

class TaskbarEndTest : public JoinTest, public testing::WithParamInterface<TaskbarEnd> {};

TEST_P(TaskbarEndTest, ShowsTheJoinAndClearsItAtTheEnd)
{
    const TaskbarEnd& end = GetParam();
    // Read 65,535 bytes a tick: several ticks move the bar.
    Input("/in/a", Bytes(200'000)).updatable = false;
    Input("/in/b", Bytes(100'000, 'b'));
    List({"/in/a", "/in/b"});
    if (end.before)
        end.before(platform);
    std::optional<TaskbarShown> atBox;
    platform.onMessageBox = [&](const fake::MessageCall&) {
        if (!platform.taskbar.empty())
            atBox = platform.taskbar.back();
    };
    SaveAs();
    ASSERT_EQ(form.Joining, 1);
    ASSERT_FALSE(platform.taskbar.empty());
    EXPECT_EQ(platform.taskbar.front(), (TaskbarShown{TaskbarState::Normal, 0}));
    platform.Tick();
    platform.RunWorkerTask();
    if (end.during)
        end.during(platform, form);

    RunToEnd();

    ASSERT_GE(platform.taskbar.size(), 3u);
    EXPECT_EQ(platform.taskbarsCreated, 1);
    ASSERT_TRUE(atBox.has_value()) << "no box at the end";
    EXPECT_EQ(atBox->state, end.whileBoxOpen);
    EXPECT_EQ(platform.taskbar.back(), (TaskbarShown{TaskbarState::Hidden, 0}));
    // The bar only moves on, and no call repeats the one before.
    double done = 0;
    for (std::size_t i = 1; i < platform.taskbar.size(); ++i) {
        const TaskbarShown& call = platform.taskbar[i];
        EXPECT_NE(call, platform.taskbar[i - 1]) << "call " << i;
        if (call.state == TaskbarState::Normal) {
            EXPECT_GE(call.done, done) << "call " << i;
            done = call.done;
        }
    }
    if (end.whileBoxOpen == TaskbarState::Hidden && !form.Join.JoinCancelled) {
        EXPECT_EQ(platform.taskbar[platform.taskbar.size() - 2], (TaskbarShown{TaskbarState::Normal, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TaskbarEndTest,
    testing::Values(TaskbarEnd{"Finished", {}, {}, TaskbarState::Hidden},
                    TaskbarEnd{"BrokenByUser",
                               {},
                               [](FakePlatform&, TForm1& form) { form.ProgressForm->CancelRequested = 1; },
                               TaskbarState::Hidden},
                    TaskbarEnd{"WriteFailed",
                               [](FakePlatform& platform) { platform.files.writeLimit = 70'000; },
                               {},
                               TaskbarState::Error},
                    TaskbarEnd{"InputGone",
                               {},
                               [](FakePlatform& platform, TForm1&) { platform.files.Remove(u"/in/b"); },
                               TaskbarState::Error}),
    [](const testing::TestParamInfo<TaskbarEnd>& end) { return std::string(end.param.name); });

// The break question pauses the taskbar's bar while it is open, whatever the
// answer; after "No" the join and its bar go on.
TEST_F(JoinTest, TaskbarIsPausedWhileTheBreakQuestionIsOpen)
{
    Input("/in/a", Bytes(300'000)).updatable = false;
    List({"/in/a"});
    platform.files.secondsPerCall = 1; // a step moves one chunk
    SaveAs();
    platform.Tick();
    ASSERT_EQ(form.Joining, 1);
    const TaskbarShown before = platform.taskbar.back();
    ASSERT_EQ(before.state, TaskbarState::Normal);
    std::optional<TaskbarShown> whileOpen;
    platform.onMessageBox = [&](const fake::MessageCall&) { whileOpen = platform.taskbar.back(); };
    platform.answers = {Answer::No};
    Progress().OnCancel();
    ASSERT_TRUE(whileOpen.has_value());
    EXPECT_EQ(*whileOpen, (TaskbarShown{TaskbarState::Paused, before.done}));
    EXPECT_EQ(platform.taskbar.back(), before);
    platform.onMessageBox = nullptr;
    RunToEnd();
    EXPECT_EQ(platform.taskbar.back(), (TaskbarShown{TaskbarState::Hidden, 0}));
}

} // namespace
} // namespace tess::testing_join
