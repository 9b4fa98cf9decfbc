// Figures about this process, read from /proc.
#pragma once

#include <cstdint>
#include <vector>

namespace tess::bench {

// The peak resident set size so far, in bytes.
std::uint64_t PeakResidentBytes();
// The resident set size now, in bytes.
std::uint64_t ResidentBytes();
// File descriptors open in this process now.
int OpenFileDescriptors();
// Context switches of all this process's threads so far (each is a wake-up).
std::uint64_t ContextSwitches();

double Median(std::vector<double> values);

} // namespace tess::bench
