// "Save As": everything from the button to the first tick of the join.
#include "checks/Checks.h"
#include "common/ListText.h"
#include "common/Messages.h"
#include "join/Joiner.h"
#include "join/SetupReports.h"
#include "join/SizePass.h"

namespace tess {

// Copying the output into itself would never end; refusing before the output
// is opened also keeps that input from being emptied.
bool Joiner::RefuseOutputAmongInputs(const platform::FileStatus& output)
{
    const auto entry = EntryThatIs(Facts, output);
    if (entry)
        ReportOutputAmongInputs(Platform, *entry);
    return entry.has_value();
}

void Joiner::DiscardOutput()
{
    Platform.Files().DiscardOutput(Join.OutputHandle);
    Join.OutputHandle = platform::kInvalidFile;
}

void Joiner::AwayFromWindows(const std::function<void()>& task)
{
    Checking = 1;
    try {
        Platform.RunAwayFromWindows(task);
    } catch (...) {
        Checking = 0;
        throw;
    }
    Checking = 0;
}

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
    if (!ChooseOutput())
        return;
    const std::vector<WideString> entries = SplitLines(listText);
    AwayFromWindows([&] { Facts = GatherSetupFacts(Platform, entries, OutputPath); });
    if (RefuseOutputAmongInputs(Facts.output))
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
    AwayFromWindows([&] { sizes = MeasureInputs(Platform.Files(), listText, count); });
    if (sizes.unreadable) {
        ReportUnreadableInput(Platform, *sizes.unreadable, listText, OutputPath);
        DiscardOutput();
        return;
    }
    Join.TotalBytes = sizes.totalBytes;
    Join.InputSizes = std::move(sizes.sizes);
    if (Join.TotalBytes == 0) {
        ShowMessage(Platform, "The total size of merged files is zero.", "Tessaline - Error", MessageStyle::Ok);
        DiscardOutput();
        return;
    }
    LaunchJoin(std::move(listText));
}

} // namespace tess
