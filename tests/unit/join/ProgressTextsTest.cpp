#include <climits>

#include "JoinFixture.h"
#include "join/ProgressTexts.h"

namespace tess::testing_join {
namespace {

constexpr double kSecond = 1.0 / 86400;

// A progress window named by the join state, as during a join.
class ProgressTextsTest : public JoinTest {
protected:
    ProgressTextsTest() : progress(platform, form) { form.Join.ActiveProgressForm = &progress; }

    // Shows the progress of `done` of `total` bytes, `elapsed` seconds after a
    // start at `start` (a day fraction; both clock readings equal).
    void Show(double done, double total, double elapsedSeconds = 0, double start = 0.5)
    {
        form.Join.DoneBytes = done;
        form.Join.TotalBytes = total;
        form.Join.StartTime = start;
        platform.now = start + elapsedSeconds * kSecond;
        if (platform.now >= 1) // the time of day starts again at midnight
            platform.now -= 1;
        ShowProgress(platform, form.Join);
    }
    std::string Percent() { return Utf8(progress.Label2.Caption()); }
    std::string TimeLeft() { return Utf8(progress.Label4.Caption()); }

    TForm2 progress;
};

TEST_F(ProgressTextsTest, BarAndPercentageTruncate)
{
    struct Case {
        double done, total;
        int bar;
        const char* percent;
    };
    const Case cases[] = {
        {0, 3, 0, "0%"},
        {1, 3, 333, "33%"},
        {2, 3, 666, "66%"},
        {1, 8, 125, "12%"},
        {999, 1000, 999, "99%"},
        {3, 3, 1000, "100%"},
        {4, 3, 1333, "133%"}, // an input grew after it was measured
        // Far beyond the range of int: the nearest value, not undefined behaviour.
        {1e15, 1, INT_MAX, "2147483647%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        Show(c.done, c.total, 10);
        EXPECT_EQ(progress.ProgressBar1.Position(), c.bar);
        EXPECT_EQ(Percent(), c.percent);
    }
}

TEST_F(ProgressTextsTest, TimeLeftAtTheAverageSpeedSinceTheStart)
{
    struct Case {
        double done, total, elapsedSeconds, start;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, 50, 0.5, "unknown"},
        {1, 4, 30.2, 0.5, "0:1'30\" left"},
        {1, 40, 100.25, 0.5, "1:5'09\" left"},
        {3, 3, 12, 0.5, "0:0'00\" left"},
        {1, 1000, 3600.5, 0.25, "999:8'19\" left"}, // hours are not reduced to a day
        // Started at 23:59:00, now 00:00:30.5: 90.5 s have passed.
        {1, 2, 90.5, 1 - 60 * kSecond, "0:1'30\" left"},
        // More read than measured would give a time left below zero.
        {8, 4, 100, 0.5, "0:0'00\" left"},
        // One byte of a petabyte after an hour: the longest time the text can
        // show, minutes and seconds within their range.
        {1, 1e15, 3600, 0.5, "2147483647:59'59\" left"},
        // Found by fuzzing: one byte of 512 MiB after 13 hours, across midnight.
        {1, 536'870'916, 47'819.0, 86'399'000.0 / 86'400'000, "2147483647:59'59\" left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Show(c.done, c.total, c.elapsedSeconds, c.start);
        EXPECT_EQ(TimeLeft(), c.text);
    }
}

TEST_F(ProgressTextsTest, ClockReadingsAMillisecondApartStillShowZeroLeft)
{
    form.Join.DoneBytes = form.Join.TotalBytes = 5;
    form.Join.StartTime = 0.5;
    platform.clockReadings = {0.5 + 10 * kSecond, 0.5 + 10.001 * kSecond};
    ShowProgress(platform, form.Join);
    EXPECT_EQ(TimeLeft(), "0:0'00\" left");
    EXPECT_EQ(platform.clockReads, 2);
}

TEST_F(ProgressTextsTest, NoByteReadLeavesTheClockAloneAndEveryRefreshRepaintsThreeControls)
{
    Show(0, 10);
    EXPECT_EQ(platform.clockReads, 0);
    Show(5, 10, 1);
    EXPECT_EQ(platform.clockReads, 2);
    EXPECT_EQ(progress.Label2.Caption(), u"50%");
    for (const auto* control : {static_cast<fake::FakeControl*>(&platform.progressWindow->labels[1]),
                                static_cast<fake::FakeControl*>(&platform.progressWindow->labels[0]),
                                static_cast<fake::FakeControl*>(&platform.progressWindow->cancel)})
        EXPECT_EQ(control->repaints, 2);
    EXPECT_EQ(platform.progressWindow->labels[3].repaints, 0);
}

TEST(SplitDayFraction, TruncatesToWholeSeconds)
{
    struct Case {
        double seconds;
        HoursMinutesSeconds parts;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},
        {0.4, {0, 0, 0}},
        {59.9, {0, 0, 59}},
        {75.2, {0, 1, 15}},
        {3723.5, {1, 2, 3}},
        {3909.75, {1, 5, 9}},
        {86400, {24, 0, 0}},
        // Whole minutes whose day fraction rounds below them: never 60 seconds
        // (the fuzz target of these texts found 1:54'60").
        {5820, {1, 37, 0}},
        {6900, {1, 55, 0}},
        {7260, {2, 1, 0}},
        {11640, {3, 14, 0}},
        {59.9996, {0, 1, 0}}, // to the nearest millisecond
        {129600, {36, 0, 0}},
        {-1e-4, {0, 0, 0}}, // a hair below zero
        {1e13, {INT_MAX, 59, 59}},
        {1e300, {INT_MAX, 59, 59}}, // more hours than an int holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(SplitDayFraction(c.seconds / 86400), c.parts);
    }
}

TEST_F(ProgressTextsTest, EndMessageNamesTheElapsedTime)
{
    struct Case {
        int cancelled;
        double start, end;
        const char* text;
    };
    const Case cases[] = {
        {0, 0.5, 0.5 + 75.2 * kSecond, "Joining finished (elapsed time: 0:1'15\")."},
        {1, 0.5, 0.5 + 3723.5 * kSecond, "Joining broken by user (elapsed time: 1:2'03\")."},
        {0, 0.5, 0.5 + 0.4 * kSecond, "Joining finished (elapsed time: 0:0'00\")."},
        // From 21:00 to 03:00:00.5 the next day: the clock reads below the start.
        {0, 0.875, 0.125 + 0.5 * kSecond, "Joining finished (elapsed time: 6:0'00\")."},
        {1, 0.875, 0.125 + 0.5 * kSecond, "Joining broken by user (elapsed time: 6:0'00\")."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        form.Join.StartTime = c.start;
        platform.now = c.end;
        EndMessageText(platform, form.Join, c.cancelled);
        EXPECT_EQ(form.Join.TextBuffer, c.text);
    }
}

} // namespace
} // namespace tess::testing_join
