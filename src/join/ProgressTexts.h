// The numbers and texts a join shows: the bar, the percentage, the time left
// and the end message.
#pragma once

namespace tess {

class TForm1;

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

// Refreshes the progress window of the running join from DoneBytes,
// TotalBytes and the clock.
void ShowProgress(TForm1& form);

// Leaves the end message of the join in Join.TextBuffer.
void EndMessageText(TForm1& form, int cancelled);

} // namespace tess
