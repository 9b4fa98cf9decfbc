// "Save As": everything from the button to the first tick of the join.
#include "checks/Checks.h"
#include "common/ListText.h"
#include "common/Messages.h"
#include "join/Launch.h"
#include "join/OutputChoice.h"
#include "join/SetupReports.h"
#include "join/SizePass.h"

namespace tess {

namespace {

// Copying the output into itself would never end; refusing before the output
// is opened also keeps that input from being emptied.
bool RefuseOutputAmongInputs(Joiner& joiner, const platform::FileStatus& output)
{
    const auto entry = EntryThatIs(joiner.Facts, output);
    if (entry)
        ReportOutputAmongInputs(joiner.Platform, *entry);
    return entry.has_value();
}

// The new file goes again; the file it would have replaced was never touched.
void DiscardOutput(Joiner& joiner)
{
    joiner.Platform.Files().DiscardOutput(joiner.Join.OutputHandle);
    joiner.Join.OutputHandle = platform::kInvalidFile;
}

// Runs `task` away from the windows behind the check's gate.
void AwayFromWindows(Joiner& joiner, const std::function<void()>& task)
{
    joiner.Checking = 1;
    try {
        joiner.Platform.RunAwayFromWindows(task);
    } catch (...) {
        joiner.Checking = 0;
        throw;
    }
    joiner.Checking = 0;
}

} // namespace

void Joiner::SaveAs()
{
    if (Gated())
        return;
    platform::ListBox& list = MainWindow.ListBox1();
    WideString listText = GetText(list);
    if (listText.empty()) {
        ShowMessage(Platform, "Empty file list.", "Tessaline - Error", MessageStyle::Ok);
        return;
    }
    if (!ConfirmNumberedParts(Platform, list, listText))
        return;
    if (!ChooseOutput(*this))
        return;
    const std::vector<WideString> entries = SplitLines(listText);
    AwayFromWindows(*this, [&] { Facts = GatherSetupFacts(Platform, entries, OutputPath); });
    if (RefuseOutputAmongInputs(*this, Facts.output))
        return;
    if (!ConfirmOutputSpace(Platform, Facts))
        return;
    if (!ConfirmNamedParts(Platform, Facts))
        return;
    PartsVerification = StartPartsCheck(Platform, Host, Checking, Facts, [this, listText](bool goOn) {
        if (goOn)
            OpenAndLaunch(listText);
    });
    if (!PartsVerification)
        OpenAndLaunch(std::move(listText));
}

void Joiner::OpenAndLaunch(WideString listText)
{
    // A new file beside the output, put in its place only when whole: an
    // entry that names the output in other words finds no file there yet.
    Join.OutputHandle = Platform.Files().OpenOutput(OutputPath);
    if (Join.OutputHandle == platform::kInvalidFile) {
        ShowMessage(Platform, "Cannot open output file.", "Error", MessageStyle::Ok);
        return;
    }
    // The size pass, away from the windows as well.
    SizePassResult sizes;
    const int count = MainWindow.ListBox1().Count();
    AwayFromWindows(*this, [&] { sizes = MeasureInputs(Platform.Files(), listText, count); });
    if (sizes.unreadable) {
        ReportUnreadableInput(Platform, *sizes.unreadable, listText, OutputPath);
        DiscardOutput(*this);
        return;
    }
    Join.TotalBytes = sizes.totalBytes;
    Join.InputSizes = std::move(sizes.sizes);
    if (Join.TotalBytes == 0) {
        ShowMessage(Platform, "The total size of merged files is zero.", "Tessaline - Error", MessageStyle::Ok);
        DiscardOutput(*this);
        return;
    }
    LaunchJoin(*this, std::move(listText));
}

} // namespace tess
