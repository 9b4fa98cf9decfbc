// Sizes as the checks' messages show them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tess {

// "1.5 GB": 1,000-based units with one decimal; below 1,000 bytes the count
// of bytes ("512 bytes").
std::string SizeText(std::uint64_t bytes);

// Two sizes of one text, each in its own unit, with as many more decimals
// as it takes for two different sizes not to look equal ("2.10 MB" and
// "2.09 MB"); down to the byte where nothing less tells them apart.
std::pair<std::string, std::string> SizeTexts(std::uint64_t first, std::uint64_t second);

} // namespace tess
