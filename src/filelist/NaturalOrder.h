// The order in which people number the parts of a file: runs of digits
// compare by their value, so part2 comes before part10 and .001 before .010;
// letters compare without regard to ASCII case.
#pragma once

#include <string_view>

namespace tess {

// A strict total order: names that differ only where this order does not look
// (case, leading zeros) fall back to a plain comparison of their code units.
bool NaturalLess(std::u16string_view a, std::u16string_view b);

} // namespace tess
