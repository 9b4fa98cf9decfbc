#include "join/OutputCheck.h"

#include "common/ListText.h"
#include "common/Unit3.h"
#include "join/ChecksumFile.h"
#include "join/PartSequence.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess {

namespace {

// How often the window shows how far the hash has come.
constexpr int kPollMs = 50;

// The progress window of a check: Cancel and closing stop the hash at once,
// as nothing is lost by it.
class CheckProgressForm : public TForm2 {
public:
    using TForm2::TForm2;
    void OnCancel() override { CancelRequested = 1; }
    void FormCloseQuery(bool& canClose) override
    {
        CancelRequested = 1;
        canClose = false;
    }
};

void ShowResult(TForm1& form, const FoundChecksum& expected, bool matches)
{
    const std::string where = std::string(HashName(expected.kind)) + " in ";
    const WideString file = FileNameOf(expected.file);
    if (matches)
        form.Platform.ShowMessageBox(AnsiToWide("The output matches its checksum (" + where) + file + u").",
                                     AnsiToWide("Info"), MessageStyle::Ok);
    else
        form.Platform.ShowMessageBox(AnsiToWide("The output does not match its checksum (" + where) + file +
                                         AnsiToWide(").\nA part may be damaged, missing or out of order."),
                                     AnsiToWide("Tessaline - Error"), MessageStyle::IconError);
}

} // namespace

OutputCheck::OutputCheck(TForm1& form, FoundChecksum expected)
    : m_form(form), m_expected(std::move(expected)),
      m_size(form.Platform.Files().MeasureSize(form.OutputPath).value_or(0)),
      m_run(form.Platform.Checks().StartHash(form.OutputPath, m_expected.kind))
{
    m_progress = std::make_unique<CheckProgressForm>(form.Platform, form);
    TForm2& progress = *m_progress;
    progress.MainForm = &form;
    progress.ProgressBar1.SetMin(0);
    progress.ProgressBar1.SetMax(1000);
    progress.ProgressBar1.SetPosition(0);
    progress.Label1.SetCaption(AnsiToWide("Verifying"));
    progress.Label2.SetCaption(AnsiToWide("0%"));
    progress.Label4.SetCaption(WideString{});
    // Every gate of a running join holds while the check runs.
    form.ProgressForm = &progress;
    form.Joining = 1;
    progress.View->Show();
    m_timer = form.Platform.CreateTimer([this] { Tick(); });
    m_timer->Start(kPollMs);
}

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
    if (m_progress->CancelRequested) {
        End();
        return;
    }
    if (!progress.finished) {
        const int permille = m_size == 0 ? 0 : static_cast<int>(progress.bytesDone * 1000 / m_size);
        m_progress->ProgressBar1.SetPosition(permille);
        m_progress->Label2.SetCaption(AnsiToWide(std::to_string(permille / 10) + "%"));
        return;
    }
    End();
    // An output that could no longer be read to its end has nothing to show.
    if (progress.digest)
        ShowResult(m_form, m_expected, *progress.digest == m_expected.digest);
}

void OutputCheck::End()
{
    m_timer->Stop();
    m_run.reset();
    // The main window is ungated before the window goes, as the owner may be
    // activated while it is destroyed.
    m_form.Joining = 0;
    m_form.ProgressForm = nullptr;
    m_progress.reset();
}

void StartOutputCheck(TForm1& form, const WideString& listText)
{
    const auto found =
        FindChecksum(form.Platform.Files(), form.Platform.Checks(), SplitLines(listText), form.OutputPath);
    if (!found)
        return;
    const auto size = form.Platform.Files().MeasureSize(form.OutputPath);
    if (found->size && size != found->size) {
        ShowResult(form, *found, false);
        return;
    }
    form.Check = std::make_unique<OutputCheck>(form, *found);
}

} // namespace tess
