#include "join/TextFormat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace tess {

void FormatText(std::string& buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    if (length > 0)
        std::vsnprintf(buffer.data(), buffer.size() + 1, format, args);
    va_end(args);
}

int TruncateToInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (std::isnan(value))
        return 0;
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace tess
