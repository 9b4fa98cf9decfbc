// The end of a join, finished, broken by the user, or stopped by an error.
#include "join/JoinFinish.h"

#include <cmath>
#include <utility>

#include "checks/OutputCheck.h"
#include "common/ListText.h"
#include "common/Messages.h"
#include "common/Quoted.h"
#include "common/Unit3.h"
#include "join/Joiner.h"
#include "join/ProgressTexts.h"
#include "join/RepairedOutput.h"

namespace tess {

void Joiner::ReleaseJoin()
{
    JoinState& join = Join;
    platform::FileSystem& files = m_platform.Files();
    files.Close(join.InputHandle);
    join.InputHandle = platform::kInvalidFile;
    // An output not put in place goes: the join did not finish, and the
    // file of the output's name stays as it was.
    join.Output.reset();
    join.State = TickState::Opening;
    join.Sealed = false;
    TickBusy = 1;
    Joining = 0;
    // An idle program has no reason to wake every millisecond.
    if (JoinTimer)
        JoinTimer->Stop();
    join.ActiveProgressForm = nullptr;
    m_host.ProgressWindowClosing();
    join.ChunkBuffer.reset();
    join.ListCopy = WideString{};
    join.Inputs.clear();
    join.Repaired.reset();
    join.RepairedOffset = 0;
    // Last: destroying the active progress window activates the main window
    // inside the call, and its handlers must find no join by then.
    join.ProgressOwner.reset();
}

// A join that took long has likely been left to run while the user went
// elsewhere; the box alone may be behind other windows there. Whether a
// window was active is asked before the progress window goes, as its going
// hands the activation to the main window.
void Joiner::NoticeEnd(bool unseen, double elapsed, const WideString& text)
{
    // The clock counts whole milliseconds.
    if (unseen && std::llround(elapsed * 24 * 3600 * 1000) > kNoticeAfterSeconds * 1000)
        m_platform.NotifyElsewhere(m_mainWindow, text);
}

void Joiner::FinishJoin()
{
    const WideString inputs = std::move(Join.ListCopy);
    const SetFilesOutput fromSet = Join.Repaired ? Join.Repaired->fromSet : std::exchange(m_fromSet, {});
    ReportTaskbar(platform::TaskbarState::Hidden);
    const bool unseen = !m_platform.OwnWindowActive();
    ReleaseJoin();
    const double elapsed = EndMessageText(m_platform, Join, Join.JoinCancelled);
    NoticeEnd(unseen, elapsed, AnsiToWide(Join.TextBuffer));
    ShowMessage(m_platform, Join.TextBuffer, "Info", MessageStyle::Ok);
    if (!Join.NotKept.empty())
        ShowMessage(m_platform, NotKeptText(std::exchange(Join.NotKept, {})), "Tessaline", MessageStyle::Ok);
    if (!Join.JoinCancelled)
        Check = StartOutputCheck(m_platform, m_host, Checking, m_facts.catalog, SplitLines(inputs), OutputPath,
                                 static_cast<std::uint64_t>(Join.TotalBytes), fromSet);
}

// The taskbar shows the error while its report is open.
void Joiner::StopJoin(const WideString& text)
{
    ReportTaskbar(platform::TaskbarState::Error);
    // A join still probing has only just begun; the clock is read only for
    // a user who is elsewhere.
    const bool unseen = Join.State != TickState::Probing && !m_platform.OwnWindowActive();
    ReleaseJoin();
    if (unseen)
        NoticeEnd(true, ElapsedSince(Join.StartTime, m_platform.Time()), text);
    ShowMessage(m_platform, text, "Tessaline - Error", MessageStyle::IconError);
    ReportTaskbar(platform::TaskbarState::Hidden);
}

WideString NothingSavedText(const WideString& stopped)
{
    return stopped + AnsiToWide(".\nNothing was saved, and any earlier file of that name is unchanged.");
}

WideString NotDurableText(const std::string& reason)
{
    return AnsiToWide("Joining finished, but the system could not confirm that the output file is safe on the disk (" +
                      reason +
                      ").\nThe output file replaces any earlier file of that name, but it may be lost if the "
                      "computer stops now.");
}

WideString NotKeptText(const std::string& what)
{
    return AnsiToWide("The output file replaced the earlier file of that name, but could not keep its " + what + ".");
}

WideString OutputInUseText(const WideString& output)
{
    return Quoted(output) + AnsiToWide(" is in use by another program, which does not let it be replaced.\n"
                                       "Close it there, or choose another output file.");
}

WideString WriteFailureText(const std::string& reason)
{
    return NothingSavedText(AnsiToWide("Joining stopped: cannot write the output file (" + reason + ")"));
}

} // namespace tess
