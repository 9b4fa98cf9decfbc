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
// Writes the files back and drops them from the page cache, so that the next
// read of each comes from the device.
void DropCached(const std::vector<std::string>& paths);
bool SameContents(const std::string& a, const std::string& b);
// How cat's run ends: when cat does, its output perhaps still in the page
// cache, or after `sync output`, once the output is on the device.
enum class CatEnd { Exited, Synced };
// Runs `cat inputs... > output`, then `sync output` if asked; returns the
// wall time of both in seconds.
double TimeCat(const std::vector<std::string>& inputs, const std::string& output, CatEnd end = CatEnd::Exited);
void RemoveFile(const std::string& path);

} // namespace tess::bench
