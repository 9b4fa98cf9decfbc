#include "checks/SizeText.h"

#include <cstdio>

namespace tess {

namespace {

constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};

// `bytes` in the unit that keeps it below 1000 of it, with `decimals` digits
// after the point, rounded half up, without overflow.
std::string WithDecimals(std::uint64_t bytes, int decimals)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    std::uint64_t step = 1;
    for (int i = 0; i < decimals; ++i)
        step *= 10;
    const auto fractionsOf = [bytes, step](std::uint64_t scale) {
        return bytes / scale * step + (bytes % scale * step + scale / 2) / scale;
    };
    // A unit that would show 1000.0 gives way to the next one.
    std::size_t unit = 0;
    std::uint64_t scale = 1000;
    while (unit + 1 < std::size(kUnits) && fractionsOf(scale) >= 1000 * step) {
        ++unit;
        scale *= 1000;
    }
    // More decimals than the unit has bytes tell nothing more.
    if (step > scale)
        return WithDecimals(bytes, decimals - 1);
    const std::uint64_t fractions = fractionsOf(scale);
    char text[64];
    std::snprintf(text, sizeof text, "%llu.%0*llu %s", static_cast<unsigned long long>(fractions / step), decimals,
                  static_cast<unsigned long long>(fractions % step), kUnits[unit]);
    return text;
}

} // namespace

std::string SizeText(std::uint64_t bytes)
{
    return WithDecimals(bytes, 1);
}

std::pair<std::string, std::string> SizeTexts(std::uint64_t first, std::uint64_t second)
{
    for (int decimals = 1; decimals <= 18; ++decimals) {
        std::pair texts{WithDecimals(first, decimals), WithDecimals(second, decimals)};
        if (first == second || texts.first != texts.second)
            return texts;
    }
    return {std::to_string(first) + " bytes", std::to_string(second) + " bytes"};
}

} // namespace tess
