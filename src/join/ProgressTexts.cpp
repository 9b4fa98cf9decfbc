#include "join/ProgressTexts.h"

#include <cstdint>
#include <limits>

#include "common/Unit3.h"
#include "join/TextFormat.h"

namespace tess {

namespace {

// Closes the seconds in every time text: 1:5'09" reads hours, minutes, seconds.
constexpr const char* kSecondsMark = "\"";

} // namespace

HoursMinutesSeconds SplitDayFraction(double span)
{
    // Beyond the hours an int holds, the longest time the text can show; the
    // minutes and seconds of a clamped hour count would be meaningless.
    constexpr int kMostHours = std::numeric_limits<int>::max();
    if (span * 24 >= kMostHours)
        return {kMostHours, 59, 59};
    HoursMinutesSeconds parts;
    parts.hours = TruncateToInt(span * 24);
    parts.minutes = TruncateToInt(span * 60 * 24 - static_cast<double>(std::int64_t{parts.hours} * 60));
    parts.seconds = TruncateToInt(span * 3600 * 24 - static_cast<double>(std::int64_t{parts.hours} * 3600) -
                                  static_cast<double>(std::int64_t{parts.minutes} * 60));
    return parts;
}

double ElapsedSince(double start, double now)
{
    const double span = now - start;
    return span < 0 ? span + 1 : span;
}

void ShowProgress(platform::Platform& platform, JoinState& join)
{
    ProgressWindow& progress = *join.ActiveProgressForm;

    progress.ProgressBar1.SetPosition(TruncateToInt(1000 * join.DoneBytes / join.TotalBytes));
    const double percent = join.DoneBytes * 100 / join.TotalBytes;
    FormatText(join.TextBuffer, "%d%%", TruncateToInt(percent));
    progress.Label2.SetCaption(AnsiToWide(join.TextBuffer));

    if (percent > 0) {
        const double elapsedFirst = ElapsedSince(join.StartTime, platform.Time());
        const double elapsedSecond = ElapsedSince(join.StartTime, platform.Time());
        double left = elapsedFirst / percent * 100 - elapsedSecond;
        if (left < 0) // more read than measured, or the two readings a millisecond apart
            left = 0;
        const auto parts = SplitDayFraction(left);
        FormatText(join.TextBuffer, "%d:%d'%.2d%s left", parts.hours, parts.minutes, parts.seconds, kSecondsMark);
    } else {
        FormatText(join.TextBuffer, "%s", "unknown");
    }
    progress.Label4.SetCaption(AnsiToWide(join.TextBuffer));

    progress.Label2.Repaint();
    progress.Label1.Repaint();
    progress.Button1.Repaint();
}

double EndMessageText(platform::Platform& platform, JoinState& join, int cancelled)
{
    const double elapsed = ElapsedSince(join.StartTime, platform.Time());
    EndText(join.TextBuffer, elapsed, cancelled != 0);
    return elapsed;
}

void EndText(std::string& buffer, double elapsed, bool cancelled)
{
    const auto parts = SplitDayFraction(elapsed);
    if (cancelled)
        FormatText(buffer, "Joining broken by user (elapsed time: %d:%d'%.2d%s).", parts.hours, parts.minutes,
                   parts.seconds, kSecondsMark);
    else
        FormatText(buffer, "Joining finished (elapsed time: %d:%d'%.2d%s).", parts.hours, parts.minutes, parts.seconds,
                   kSecondsMark);
}

} // namespace tess
