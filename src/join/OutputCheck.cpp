/*
 * Looks up a checksum for the finished output and hashes the file while a timer polls the run.
 * StartOutputCheck either settles a size mismatch at once or creates an OutputCheck, whose
 * constructor starts the hash, the window and the timer. A tick then ends the check on Cancel,
 * moves the bar, or compares the digests once the hash is finished. m_run doubles as the running
 * flag, and End clears it together with the Joining gate.
 */
#include "join/OutputCheck.h"

#include "common/ListText.h"
#include "common/Messages.h"
#include "common/Unit3.h"
#include "join/ChecksumFile.h"
#include "join/PartSequence.h"

namespace tess {

namespace {

// How often the window shows how far the hash has come.
constexpr int kPollMs = 50;

void ShowResult(platform::Platform& platform, const FoundChecksum& expected, bool matches)
{
    const std::string where = std::string(HashName(expected.kind)) + " in ";
    const WideString file = FileNameOf(expected.file);
    if (matches)
        ShowMessage(platform, AnsiToWide("The output matches its checksum (" + where) + file + u").", "Info",
                    MessageStyle::Ok);
    else
        ShowMessage(platform,
                    AnsiToWide("The output does not match its checksum (" + where) + file +
                        AnsiToWide(").\nA part may be damaged, missing or out of order."),
                    "Tessaline - Error", MessageStyle::IconError);
}

} // namespace

// The members are initialised in declaration order, so m_expected already holds its kind when the
// hash starts. An output that cannot be measured gets size 0.
OutputCheck::OutputCheck(Joiner& joiner, FoundChecksum expected)
    : m_joiner(joiner), m_expected(std::move(expected)),
      m_size(joiner.Platform.Files().MeasureSize(joiner.OutputPath).value_or(0)),
      m_run(joiner.Platform.Checks().StartHash(joiner.OutputPath, m_expected.kind))
{
    m_progress = joiner.Host.CreateProgressWindow(ProgressUse::Check);
    ProgressWindow& progress = *m_progress;
    progress.ProgressBar1.SetMin(0);
    progress.ProgressBar1.SetMax(1000);
    progress.ProgressBar1.SetPosition(0);
    progress.Label1.SetCaption(AnsiToWide("Verifying"));
    progress.Label2.SetCaption(AnsiToWide("0%"));
    progress.Label4.SetCaption(WideString{});
    // Every gate of a running join holds while the check runs.
    joiner.Joining = 1;
    progress.View->Show();
    m_timer = joiner.Platform.CreateTimer([this] { Tick(); });
    m_timer->Start(kPollMs);
}

// Matters when the Joiner goes away in mid-check; after a check that has ended there is nothing
// left to release.
OutputCheck::~OutputCheck()
{
    if (Running())
        End();
}

void OutputCheck::Tick()
{
    if (!Running())
        return;
    const platform::HashProgress progress = m_run->Poll();
    // Cancel is looked at before the finished flag, so a hash that completes in the same tick
    // shows no result.
    if (m_progress->CancelRequested) {
        End();
        return;
    }
    if (!progress.finished) {
        // Size 0 keeps the bar at 0 instead of dividing by zero. With 1500 of 4000 bytes done the
        // bar stands at 375 and the label says 37%.
        const int permille = m_size == 0 ? 0 : static_cast<int>(progress.bytesDone * 1000 / m_size);
        m_progress->ProgressBar1.SetPosition(permille);
        m_progress->Label2.SetCaption(AnsiToWide(std::to_string(permille / 10) + "%"));
        return;
    }
    // The timer is stopped and the window gone before the message opens. The digest is read from
    // the local progress, which outlives m_run.
    End();
    // An output that could no longer be read to its end has nothing to show.
    if (progress.digest)
        ShowResult(m_joiner.Platform, m_expected, *progress.digest == m_expected.digest);
}

void OutputCheck::End()
{
    m_timer->Stop();
    m_run.reset();
    // The main window is ungated before the window goes, as the owner may be
    // activated while it is destroyed.
    m_joiner.Joining = 0;
    m_joiner.Host.ProgressWindowClosing();
    m_progress.reset();
}

void StartOutputCheck(Joiner& joiner, const WideString& listText)
{
    const auto found =
        FindChecksum(joiner.Platform.Files(), joiner.Platform.Checks(), SplitLines(listText), joiner.OutputPath);
    if (!found)
        return;
    const auto size = joiner.Platform.Files().MeasureSize(joiner.OutputPath);
    // An output that cannot be measured counts as a mismatch too, since an empty optional differs
    // from a recorded size.
    if (found->size && size != found->size) {
        ShowResult(joiner.Platform, *found, false);
        return;
    }
    joiner.Check = std::make_unique<OutputCheck>(joiner, *found);
}

} // namespace tess
