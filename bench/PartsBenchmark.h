// The parts of a release folder verified against the checksum file beside
// them, timed beside the standard tools on the same files, and Save As with
// its checks on a drive that answers each file call slowly.
#pragma once

#include <cstdint>
#include <string>

namespace tess {
class TForm1;
}

namespace tess::bench {

class BenchPlatform;

// A set of parts to verify: how many, how long each, and whether every run,
// ours and the tools', starts with them out of the page cache.
struct PartsShape {
    int parts = 8;
    std::uint64_t partBytes = 128'000'000;
    bool cold = false;
};

// Makes the parts in `dir` with an .sfv and a SHA256SUMS beside them
// (written by rhash and sha256sum), then, `runs` times each, verifies them
// as Save As does (from the click to the end of the verification; the join
// that follows is broken off) and times `rhash -c` and `sha256sum -c` on the
// same files, taking turns at going first. Prints `figure`_..._seconds and
// `figure`_vs_rhash, `figure`_vs_sha256sum (the tool's time over ours: above
// 1 when ours is faster), each after `prefix`; with `rhashOnly`, no
// sha256sum. Returns the figure against rhash (NaN when it did not run or
// not every check matched).
double VerifyParts(TForm1& form, BenchPlatform& platform, const PartsShape& shape, int runs, const std::string& dir,
                   const std::string& prefix, const std::string& figure = "verify_parts", bool rhashOnly = false);

// 200 small parts and an .sfv on a FUSE drive whose every call waits 10 ms:
// Save As, the verification, the join and the check of the output through
// the real windows. Prints slow_calls_longest_ui_stall_ms (the longest the
// windows went without answering during Save As and the checks) and, apart,
// the longest during the join's own ticks.
void SlowCalls(TForm1& form, BenchPlatform& platform, const std::string& dir, const std::string& prefix);

} // namespace tess::bench
