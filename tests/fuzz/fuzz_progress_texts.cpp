// The progress and time texts: for any count of bytes done against any total
// (inputs may grow while they are joined) and any two times of day, the
// percentage is a whole number, the time left is "unknown" before the first
// byte and hours, minutes and seconds after it, and the end message reads the
// same way; minutes and seconds never reach 60.
#include <cmath>
#include <regex>

#include "FuzzCheck.h"
#include "common/Unit3.h"
#include "fake/FakePlatform.h"
#include "join/ProgressTexts.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

using namespace tess;

namespace {

// A time of day in whole milliseconds, as the clock gives it.
double TimeOfDay(std::uint32_t raw)
{
    return static_cast<double>(raw % 86'400'000) / 86'400'000;
}

bool InRange(const HoursMinutesSeconds& parts)
{
    return parts.hours >= 0 && parts.minutes >= 0 && parts.minutes < 60 && parts.seconds >= 0 && parts.seconds < 60;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::regex percentText(R"(\d+%)");
    static const std::regex leftText(R"re((\d+):([0-5]?\d)'([0-5]\d)" left)re");
    static const std::regex endText(
        R"re(Joining (finished|broken by user) \(elapsed time: \d+:[0-5]?\d'[0-5]\d"\)\.)re");

    fuzz::Bytes bytes(data, size);
    // Sizes up to 2^53 bytes, where a double still counts every byte.
    const double total = static_cast<double>(bytes.Take<std::uint64_t>() % (std::uint64_t{1} << 53) + 1);
    const double done =
        std::fmod(static_cast<double>(bytes.Take<std::uint64_t>() % (std::uint64_t{1} << 53)), total * 2);
    const double start = TimeOfDay(bytes.Take<std::uint32_t>());
    const double now = TimeOfDay(bytes.Take<std::uint32_t>());
    const int cancelled = bytes.Take<std::uint8_t>() & 1;

    FUZZ_CHECK(InRange(SplitDayFraction(ElapsedSince(start, now))));

    fake::FakePlatform platform;
    TForm1 form(platform);
    TForm2 progress(platform, form);
    progress.ProgressBar1.SetMax(1000);
    form.Join.ActiveProgressForm = &progress;
    form.Join.TotalBytes = total;
    form.Join.DoneBytes = done;
    form.Join.StartTime = start;
    platform.now = now;

    ShowProgress(platform, form.Join);
    FUZZ_CHECK(progress.ProgressBar1.Position() >= 0);
    FUZZ_CHECK(std::regex_match(WideToAnsi(progress.Label2.Caption()), percentText));
    const std::string left = WideToAnsi(progress.Label4.Caption());
    if (done == 0)
        FUZZ_CHECK(left == "unknown");
    else
        FUZZ_CHECK(std::regex_match(left, leftText));

    EndMessageText(platform, form.Join, cancelled);
    FUZZ_CHECK(std::regex_match(form.Join.TextBuffer, endText));
    form.Join.ActiveProgressForm = nullptr;
    return 0;
}
