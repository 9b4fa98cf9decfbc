// "Save As": everything from the button to the first tick of the join.
#include "common/ListText.h"
#include "common/Messages.h"
#include "join/Launch.h"
#include "join/OutputChoice.h"
#include "join/OutputIdentity.h"
#include "join/OutputSpace.h"
#include "join/PartsQuestion.h"
#include "join/SetupReports.h"
#include "join/SizePass.h"

namespace tess {

namespace {

// Copying the output into itself would never end; refusing before the output
// is opened also keeps that input from being emptied.
bool RefuseOutputAmongInputs(Joiner& joiner, const WideString& listText)
{
    const auto entry = EntryThatIsOutput(joiner.Platform.Files(), joiner.OutputPath, listText);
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

} // namespace

void Joiner::SaveAs()
{
    if (Joining)
        return;
    const platform::ListBox& list = MainWindow.ListBox1();
    WideString listText = GetText(list);
    if (listText.empty()) {
        ShowMessage(Platform, "Empty file list.", "Tessaline - Error", MessageStyle::Ok);
        return;
    }
    if (!ConfirmNumberedParts(Platform, listText))
        return;
    if (!ChooseOutput(*this))
        return;
    if (RefuseOutputAmongInputs(*this, listText))
        return;
    if (!ConfirmOutputSpace(*this, listText))
        return;

    // A new file beside the output, put in its place only when whole: an
    // entry that names the output in other words finds no file there yet.
    Join.OutputHandle = Platform.Files().OpenOutput(OutputPath);
    if (Join.OutputHandle == platform::kInvalidFile) {
        ShowMessage(Platform, "Cannot open output file.", "Error", MessageStyle::Ok);
        return;
    }
    if (!MeasureInputs(*this, listText, list.Count())) {
        DiscardOutput(*this);
        return;
    }
    if (Join.TotalBytes == 0) {
        ShowMessage(Platform, "The total size of merged files is zero.", "Tessaline - Error", MessageStyle::Ok);
        DiscardOutput(*this);
        return;
    }
    LaunchJoin(*this, std::move(listText));
}

} // namespace tess
