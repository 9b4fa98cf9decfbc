// Sizes as the checks' messages show them.
#pragma once

#include <cstdint>
#include <string>

namespace tess {

// "1.5 GB": 1,000-based units with one decimal; below 1,000 bytes the count
// of bytes ("512 bytes").
std::string SizeText(std::uint64_t bytes);

} // namespace tess
