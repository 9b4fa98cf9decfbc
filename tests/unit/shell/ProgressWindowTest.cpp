#include <gtest/gtest.h>

#include "fake/FakePlatform.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess {
namespace {

using fake::FakePlatform;

// A main window in the middle of a join, with its progress window shown.
class ProgressWindowTest : public testing::Test {
protected:
    ProgressWindowTest() : form(platform), progress(platform, form)
    {
        progress.MainForm = &form;
        form.ProgressForm = &progress;
        form.Joining = 1;
        progress.View->Show();
    }
    // The shown progress window goes first and activates the main window,
    // which must then find no join, as after a real join.
    ~ProgressWindowTest() override { form.Joining = 0; }
    fake::FakeProgressWindow& view() { return *platform.progressWindow; }
    fake::ProgressWindowRecord& record() { return view().record; }
    std::pair<int, int> flags() const { return {progress.Minimized, progress.SkipRestore}; }

    FakePlatform platform;
    TForm1 form;
    TForm2 progress;
};

TEST_F(ProgressWindowTest, BreakQuestionHoldsTicksAndRecordsOnlyYes)
{
    struct Case {
        bool viaCloseBox;
        int answer;
        bool cancelled;
    };
    for (const Case c : {Case{false, Answer::No, false}, Case{false, Answer::Yes, true}, Case{true, Answer::No, false},
                         Case{true, Answer::Yes, true}}) {
        progress.CancelRequested = 0;
        form.TickBusy = 0;
        int tickBusyWhileOpen = -1;
        platform.onMessageBox = [&](const fake::MessageCall&) { tickBusyWhileOpen = form.TickBusy; };
        platform.answers = {c.answer};
        bool canClose = !c.cancelled;
        if (c.viaCloseBox)
            progress.FormCloseQuery(canClose);
        else
            progress.OnCancel();
        const auto& box = platform.messages.back();
        EXPECT_EQ(box.Text(), "Do you want to break joining?");
        EXPECT_EQ(box.Caption(), "Tessaline");
        EXPECT_EQ(box.flags, MessageStyle::YesNo);
        EXPECT_EQ(tickBusyWhileOpen, 1);
        EXPECT_EQ(form.TickBusy, 0);
        EXPECT_EQ(progress.CancelRequested, c.cancelled ? 1 : 0);
        if (c.viaCloseBox) {
            EXPECT_EQ(canClose, c.cancelled);
        }
    }
}

TEST_F(ProgressWindowTest, MinimiseHidesItAndTheSecondPaintBringsItBack)
{
    view().SetMinimized(true);
    EXPECT_EQ(flags(), std::make_pair(1, 1));
    EXPECT_FALSE(record().visible);
    EXPECT_EQ(platform.mainWindow->minimizeRequests, 1);

    form.FormActivate(); // raises, but a hidden window stays hidden
    EXPECT_EQ(record().bringToTops, 1);
    EXPECT_FALSE(record().visible);

    form.FormPaint();
    EXPECT_EQ(flags(), std::make_pair(1, 0));
    EXPECT_FALSE(record().visible);

    form.FormPaint();
    EXPECT_TRUE(record().visible);
    EXPECT_EQ(record().restoreRequests, 1);
    EXPECT_EQ(flags(), std::make_pair(1, 0));

    view().SetMinimized(false); // the queued restore arrives
    EXPECT_EQ(flags(), std::make_pair(0, 0));
    form.FormPaint();
    EXPECT_EQ(record().restoreRequests, 1);
    EXPECT_EQ(platform.mainWindow->minimizeRequests, 1);
}

TEST_F(ProgressWindowTest, ASizeChangeThatIsNoMinimiseDoesNothing)
{
    progress.FormResize(); // a border drag: still a normal window
    EXPECT_EQ(flags(), std::make_pair(0, 0));
    EXPECT_TRUE(record().visible);
    EXPECT_EQ(platform.mainWindow->minimizeRequests, 0);
}

// Native Wayland tells no minimise and no restore: a window hidden at its
// minimise would never come back, so the compositor's minimise of it is left
// as it is, and the main window is neither minimised nor made to restore it.
TEST_F(ProgressWindowTest, WhereNoMinimiseIsReportedNothingHidesTheWindow)
{
    record().reportsMinimize = false;
    view().SetMinimized(true);
    EXPECT_EQ(flags(), std::make_pair(0, 0));
    EXPECT_TRUE(record().visible);
    EXPECT_EQ(record().hides, 0);
    EXPECT_EQ(platform.mainWindow->minimizeRequests, 0);
    form.FormPaint();
    form.FormPaint();
    EXPECT_EQ(record().restoreRequests, 0);
    form.FormActivate();
    EXPECT_EQ(record().bringToTops, 1);
}

TEST_F(ProgressWindowTest, NothingActsWithoutAJoin)
{
    form.Joining = 0;
    view().SetMinimized(true);
    form.FormActivate();
    form.FormPaint();
    form.FormPaint();
    EXPECT_EQ(flags(), std::make_pair(0, 0));
    EXPECT_EQ(record().bringToTops, 0);
    EXPECT_EQ(record().restoreRequests, 0);
    EXPECT_EQ(platform.mainWindow->minimizeRequests, 0);
}

} // namespace
} // namespace tess
