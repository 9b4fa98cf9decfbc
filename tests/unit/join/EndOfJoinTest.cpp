// The end of a join destroys the progress window. When that window is the
// active one, the window system activates the main window inside the destroy
// call, and the main window's FormActivate must then find no join left.
#include <functional>

#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

struct EndPath {
    const char* name;
    // Prepares the fault, if any, before Save As.
    std::function<void(FakePlatform&)> before;
    // Acts after the first tick, if at all.
    std::function<void(FakePlatform&, TForm1&)> during;
    const char* caption;
};

class EndOfJoinTest : public JoinTest, public testing::WithParamInterface<EndPath> {};

TEST_P(EndOfJoinTest, ActivatesTheMainWindowOnlyAfterTheJoinIsCleared)
{
    const EndPath& path = GetParam();
    Input("/in/a", "AAAA").updatable = false;
    Input("/in/b", "BBBB");
    List({"/in/a", "/in/b"});
    if (path.before)
        path.before(platform);
    SaveAs();
    ASSERT_EQ(form.Joining, 1);
    const fake::ProgressWindowRecord& progress = *platform.progressRecords.back();
    ASSERT_TRUE(progress.active);
    platform.Tick();
    if (path.during)
        path.during(platform, form);
    const int bringToTops = progress.bringToTops;

    RunToEnd();

    EXPECT_FALSE(progress.alive);
    EXPECT_EQ(platform.mainWindow->activations, 1) << "destroying the active progress window activates the main one";
    EXPECT_EQ(progress.bringToTops, bringToTops) << "the main window's activation raised the destroyed window";
    EXPECT_EQ(LastCaption(), path.caption);
    ExpectReleased();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EndOfJoinTest,
    testing::Values(
        EndPath{"Finished", {}, {}, "Info"},
        EndPath{
            "BrokenByUser", {}, [](FakePlatform&, TForm1& form) { form.ProgressForm->CancelRequested = 1; }, "Info"},
        EndPath{"WriteFailed", [](FakePlatform& platform) { platform.files.writeLimit = 6; }, {}, "Tessaline - Error"},
        EndPath{"InputGone",
                {},
                [](FakePlatform& platform, TForm1&) { platform.files.Remove(u"/in/b"); },
                "Tessaline - Error"},
        EndPath{"CloseFailed",
                [](FakePlatform& platform) { platform.files.closeFailure = "Disk quota exceeded"; },
                {},
                "Tessaline - Error"}),
    [](const testing::TestParamInfo<EndPath>& path) { return std::string(path.param.name); });

} // namespace
} // namespace tess::testing_join
