#include "join/SizePass.h"

#include "join/NameExtraction.h"

namespace tess {

SizePassResult MeasureInputs(platform::FileSystem& files, const WideString& listText, int count)
{
    SizePassResult result;
    std::int32_t cursor = 0;
    std::int32_t length = 0;
    for (int counter = 0; counter < count; ++counter) {
        const WideString name = ExtractName(listText, cursor, length);
        const auto size = files.MeasureSize(name);
        if (!size) {
            result.unreadable = name;
            return result;
        }
        result.totalBytes += static_cast<double>(*size);
        result.sizes.push_back(*size);
    }
    return result;
}

} // namespace tess
