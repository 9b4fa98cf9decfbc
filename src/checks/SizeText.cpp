#include "checks/SizeText.h"

#include <algorithm>

namespace tess {

namespace {

constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};

// `digits` plus one in its last place, as decimal text.
std::string Incremented(std::string digits)
{
    for (auto at = digits.size(); at-- > 0;) {
        if (digits[at] != '9') {
            ++digits[at];
            return digits;
        }
        digits[at] = '0';
    }
    return "1" + digits;
}

// `bytes` in the unit that keeps it below 1000 of it, with `decimals` digits
// after the point (at most as many as the unit has), rounded half up. Done
// on the decimal digits, which no multiplication can overflow.
std::string WithDecimals(std::uint64_t bytes, int decimals)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const std::string digits = std::to_string(bytes);
    for (std::size_t unit = (digits.size() - 1) / 3 - 1; unit < std::size(kUnits); ++unit) {
        const std::size_t exponent = 3 * (unit + 1);
        const std::size_t places = std::min<std::size_t>(static_cast<std::size_t>(decimals), exponent);
        const std::string whole = digits.size() > exponent ? digits.substr(0, digits.size() - exponent) : "0";
        const std::string fraction = std::string(exponent > digits.size() ? exponent - digits.size() : 0, '0') +
                                     digits.substr(digits.size() > exponent ? digits.size() - exponent : 0);
        std::string shown = whole + fraction.substr(0, places);
        if (places < fraction.size() && fraction[places] >= '5')
            shown = Incremented(shown);
        const std::string shownWhole = shown.substr(0, shown.size() - places);
        // A unit that would show 1000.0 gives way to the next one.
        if (shownWhole.size() > 3 && unit + 1 < std::size(kUnits))
            continue;
        return shownWhole + "." + shown.substr(shown.size() - places) + " " + kUnits[unit];
    }
    return digits + " bytes";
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
