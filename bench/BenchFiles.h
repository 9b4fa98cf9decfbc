// Files for the benchmark: made once in a temporary folder, compared, removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tess::bench {

// Writes `size` bytes of varied content (no two blocks alike) to `path`.
void MakeFile(const std::string& path, std::uint64_t size, std::uint32_t seed);
// Reads the files once, so that every run starts with them cached.
void ReadThrough(const std::vector<std::string>& paths);
bool SameContents(const std::string& a, const std::string& b);
// Runs `cat inputs... > output`; returns its wall time in seconds.
double TimeCat(const std::vector<std::string>& inputs, const std::string& output);
void RemoveFile(const std::string& path);

} // namespace tess::bench
