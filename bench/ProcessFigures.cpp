#include "ProcessFigures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace tess::bench {

namespace {

// The number after `key` in a /proc status file; 0 when absent.
std::uint64_t StatusField(const std::filesystem::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(key.size()));
    }
    return 0;
}

} // namespace

std::uint64_t PeakResidentBytes()
{
    return StatusField("/proc/self/status", "VmHWM:") * 1024;
}

std::uint64_t ResidentBytes()
{
    return StatusField("/proc/self/status", "VmRSS:") * 1024;
}

int OpenFileDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::uint64_t ContextSwitches()
{
    std::uint64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        total += StatusField(task.path() / "status", "voluntary_ctxt_switches:");
        total += StatusField(task.path() / "status", "nonvoluntary_ctxt_switches:");
    }
    return total;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace tess::bench
