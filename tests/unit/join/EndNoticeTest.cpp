// The end of a long join seen by nobody is told outside the windows too; a
// short one, or one whose window is active, has its box alone.
#include <vector>

#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

constexpr double kSecond = 1.0 / 86400;

enum class End { Finished, Broken, ReadFailed };

struct NoticeCase {
    const char* name;
    End end;
    double seconds;    // from the probe's end to the end of the join
    bool windowActive; // at the end
    bool notified;
};

class EndNoticeTest : public JoinTest, public testing::WithParamInterface<NoticeCase> {};

TEST_P(EndNoticeTest, TellsAnEndThatNobodySawAfterMoreThanFiveSeconds)
{
    const NoticeCase& c = GetParam();
    Input("/in/a", Bytes(70'000)).updatable = false;
    Input("/in/b", "BBBB");
    List({"/in/a", "/in/b"});
    if (c.end == End::ReadFailed)
        platform.files.failReadFrom[u"/in/a"] = 2;
    platform.now = 0.5;
    SaveAs();
    ASSERT_EQ(form.Joining, 1);
    ASSERT_NE(form.Join.State, TickState::Probing);
    platform.now = 0.5 + c.seconds * kSecond;
    platform.windowActive = c.windowActive;
    if (c.end == End::Broken) {
        platform.answers = {Answer::Yes};
        Progress().OnCancel();
    }
    RunToEnd();
    ASSERT_EQ(form.Joining, 0);
    const std::vector<WideString> expected =
        c.notified ? std::vector<WideString>{Wide(LastText())} : std::vector<WideString>{};
    EXPECT_EQ(platform.notices, expected) << "the box said: " << LastText();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndNoticeTest,
                         testing::Values(NoticeCase{"FinishedLongUnseen", End::Finished, 5.001, false, true},
                                         NoticeCase{"FinishedAtFiveSeconds", End::Finished, 5, false, false},
                                         NoticeCase{"FinishedLongWhileActive", End::Finished, 600, true, false},
                                         NoticeCase{"FinishedShortUnseen", End::Finished, 1, false, false},
                                         NoticeCase{"BrokenLongUnseen", End::Broken, 60, false, true},
                                         NoticeCase{"ReadFailedLongUnseen", End::ReadFailed, 60, false, true},
                                         NoticeCase{"ReadFailedLongWhileActive", End::ReadFailed, 60, true, false},
                                         NoticeCase{"ReadFailedShortUnseen", End::ReadFailed, 2, false, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Across midnight the length is the true one, not a negative span.
TEST_F(JoinTest, AnUnseenJoinAcrossMidnightIsTold)
{
    Input("/in/a", "AAA");
    List({"/in/a"});
    platform.now = 1 - 3.5 * kSecond;
    SaveAs();
    platform.now = 10 * kSecond;
    platform.windowActive = false;
    RunToEnd();
    ASSERT_EQ(platform.notices.size(), 1u);
    EXPECT_EQ(Utf8(platform.notices[0]), "Joining finished (elapsed time: 0:0'13\").");
}

} // namespace
} // namespace tess::testing_join
