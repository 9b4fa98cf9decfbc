// The numbers and texts a join shows: the bar, the percentage, the time left
// and the end message.
#pragma once

#include "join/JoinState.h"

namespace tess {

struct HoursMinutesSeconds {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool operator==(const HoursMinutesSeconds&) const = default;
};

// A span given as a day fraction; every part truncated, hours not reduced to
// a day.
HoursMinutesSeconds SplitDayFraction(double span);

// The span from `start` to `now`, both times of day. A join that crossed
// midnight reads the clock below its start: one day is added then.
double ElapsedSince(double start, double now);

// Refreshes the join's active progress window from DoneBytes, TotalBytes and
// the platform's clock.
void ShowProgress(platform::Platform& platform, JoinState& join);

// Leaves the end message of the join in its TextBuffer.
// Returns the elapsed time it shows, as a fraction of a day.
double EndMessageText(platform::Platform& platform, JoinState& join, int cancelled);

// The end message after `elapsed` (a day fraction) in `buffer`: also that of
// a join broken while its parts were being verified.
void EndText(std::string& buffer, double elapsed, bool cancelled);

} // namespace tess
