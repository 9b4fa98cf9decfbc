#include "join/SizePass.h"

#include "join/NameExtraction.h"
#include "join/SetupReports.h"

namespace tess {

bool MeasureInputs(Joiner& joiner, const WideString& listText, int count)
{
    JoinState& join = joiner.Join;
    join.ListCursor = 0;
    join.FileCounter = 0;
    join.TotalBytes = 0;
    join.InputSizes.clear();
    while (join.FileCounter < count) {
        const WideString name = ExtractName(listText, join);
        const auto size = joiner.Platform.Files().MeasureSize(name);
        if (!size) {
            ReportUnreadableInput(joiner.Platform, name, listText, joiner.OutputPath);
            return false;
        }
        join.TotalBytes += static_cast<double>(*size);
        join.InputSizes.push_back(*size);
        ++join.FileCounter;
    }
    return true;
}

} // namespace tess
