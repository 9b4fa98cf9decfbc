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

void CloseOutput(Joiner& joiner)
{
    joiner.Platform.Files().Close(joiner.Join.OutputHandle);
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

    platform::FileSystem& files = Platform.Files();
    const bool outputExisted = files.Status(OutputPath).kind != platform::FileKind::Missing;
    Join.OutputHandle = files.OpenOutput(OutputPath);
    if (Join.OutputHandle == platform::kInvalidFile) {
        ShowMessage(Platform, "Cannot open output file.", "Error", MessageStyle::Ok);
        return;
    }
    // A new output had no identity to compare before; an entry that names it
    // in other words shows only now, while it is still empty.
    if (!outputExisted && RefuseOutputAmongInputs(*this, listText)) {
        CloseOutput(*this);
        return;
    }
    if (!MeasureInputs(*this, listText, list.Count())) {
        CloseOutput(*this);
        return;
    }
    if (Join.TotalBytes == 0) {
        ShowMessage(Platform, "The total size of merged files is zero.", "Tessaline - Error", MessageStyle::Ok);
        CloseOutput(*this);
        return;
    }
    LaunchJoin(*this, std::move(listText));
}

} // namespace tess
