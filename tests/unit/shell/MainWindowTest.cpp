#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fake/FakePlatform.h"
#include "shell/AboutText.h"
#include "shell/Startup.h"
#include "shell/Unit1.h"

namespace tess {
namespace {

using fake::FakePlatform;
using fake::Utf8;

TEST(MainWindow, ConstructionGivesTheSixButtonsTheirHints)
{
    FakePlatform platform;
    TForm1 form(platform);
    const std::pair<platform::Button*, const char*> expected[] = {
        {&form.Button1, "Adds files to the list."},
        {&form.Button2, "Saves the files in the list into one file."},
        {&form.Button3, "Move the selected file up in the list."},
        {&form.Button4, "Move the selected file down in the list."},
        {&form.Button5, "Delete selected file in the list."},
        {&form.Button6, "Delete all files in the list."},
    };
    for (const auto& [button, hint] : expected) {
        EXPECT_EQ(Utf8(button->Hint()), hint);
        EXPECT_TRUE(button->ShowHint());
    }
    EXPECT_FALSE(form.ListBox1.ShowHint());
    EXPECT_EQ(form.Joining, 0);
    EXPECT_EQ(form.Join.TimerArmed, 0);
}

TEST(MainWindow, CloseAndResizeAreRefusedOnlyWhileJoining)
{
    FakePlatform platform;
    TForm1 form(platform);
    for (int joining : {1, 0}) {
        form.Joining = joining;
        bool canClose = !joining;
        form.FormCloseQuery(canClose);
        EXPECT_EQ(canClose, !joining);
        int width = 800, height = 600;
        bool resize = !joining;
        form.FormCanResize(width, height, resize);
        EXPECT_EQ(resize, !joining);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST(MainWindow, AboutBoxNamesTheVersionAndLeavesAJoinRunning)
{
    FakePlatform platform;
    TForm1 form(platform);
    form.Joining = 1;
    form.TickBusy = 0;
    form.OnAbout();
    ASSERT_EQ(platform.messages.size(), 1u);
    const auto& box = platform.messages[0];
    EXPECT_EQ(box.Caption(), "About Tessaline");
    EXPECT_EQ(box.flags, MessageStyle::Ok);
    EXPECT_EQ(box.Text(), AboutText(ConfiguredWebAddress()));
    EXPECT_EQ(box.Text().substr(0, box.Text().find('\n')), "Tessaline 1.7.1");
    EXPECT_EQ(box.text.find(u'\r'), std::u16string::npos);
    EXPECT_EQ(form.TickBusy, 0);
}

// No address is shown that the build was not given: no placeholder.
TEST(MainWindow, AboutTextShowsAWebAddressOnlyWhenOneIsConfigured)
{
    const struct {
        std::string address;
        std::string text;
    } cases[] = {
        {"", "Tessaline 1.7.1\nCopyright (c) 2026 The Tessaline developers, MIT License"},
        {"https://downloads.example.net/tessaline/",
         "Tessaline 1.7.1\nCopyright (c) 2026 The Tessaline developers, MIT License\n"
         "https://downloads.example.net/tessaline/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutText(c.address), c.text) << c.address;
}

TEST(Startup, RunsTheMainWindowAndReturnsZero)
{
    FakePlatform platform;
    EXPECT_EQ(RunTessaline(platform), 0);
    EXPECT_EQ(platform.initializeCalls, 1);
    EXPECT_EQ(Utf8(platform.title), "Tessaline");
    EXPECT_EQ(platform.runs, 1);
    EXPECT_TRUE(platform.exceptions.empty());
}

TEST(Startup, AnExceptionIsReportedAndStillGivesZero)
{
    FakePlatform platform;
    platform.onRun = [] { throw std::runtime_error("out of handles"); };
    EXPECT_EQ(RunTessaline(platform), 0);
    EXPECT_EQ(platform.exceptions, std::vector<std::string>{"out of handles"});

    FakePlatform other;
    other.onRun = [] { throw 42; };
    EXPECT_EQ(RunTessaline(other), 0);
    EXPECT_EQ(other.exceptions, std::vector<std::string>{""});
}

} // namespace
} // namespace tess
