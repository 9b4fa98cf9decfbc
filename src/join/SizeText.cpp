#include "join/SizeText.h"

#include <cstdio>

namespace tess {

std::string SizeText(std::uint64_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    // Tenths of the unit, rounded half up, without overflow.
    const auto tenthsOf = [bytes](std::uint64_t scale) {
        return bytes / scale * 10 + (bytes % scale * 10 + scale / 2) / scale;
    };
    // A unit that would show 1000.0 gives way to the next one.
    std::size_t unit = 0;
    std::uint64_t scale = 1000;
    while (unit + 1 < std::size(kUnits) && tenthsOf(scale) >= 10000) {
        ++unit;
        scale *= 1000;
    }
    const std::uint64_t tenths = tenthsOf(scale);
    char text[48];
    std::snprintf(text, sizeof text, "%llu.%llu %s", static_cast<unsigned long long>(tenths / 10),
                  static_cast<unsigned long long>(tenths % 10), kUnits[unit]);
    return text;
}

} // namespace tess
