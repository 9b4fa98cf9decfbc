#include "join/SizePass.h"

#include "join/NameExtraction.h"
#include "join/SetupReports.h"
#include "shell/Unit1.h"

namespace tess {

bool MeasureInputs(TForm1& form, const WideString& listText)
{
    JoinState& join = form.Join;
    join.ListCursor = 0;
    join.FileCounter = 0;
    join.TotalBytes = 0;
    while (join.FileCounter < form.ListBox1.Count()) {
        const WideString name = ExtractName(listText, join);
        const auto size = form.Platform.Files().MeasureSize(name);
        if (!size) {
            ReportUnreadableInput(form.Platform, name, listText, form.OutputPath);
            return false;
        }
        join.TotalBytes += static_cast<double>(*size);
        ++join.FileCounter;
    }
    return true;
}

} // namespace tess
