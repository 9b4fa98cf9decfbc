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

// Makes `parts` parts of `partBytes` each in `dir` with an .sfv and a
// SHA256SUMS beside them (written by rhash and sha256sum), then, `runs`
// times each, verifies them as Save As does and times `rhash -c` and
// `sha256sum -c` on the same files. Prints verify_parts_..._seconds and
// verify_parts_vs_rhash, verify_parts_vs_sha256sum (the tool's time over
// ours: above 1 when ours is faster).
void VerifyParts(TForm1& form, BenchPlatform& platform, int parts, std::uint64_t partBytes, int runs,
                 const std::string& dir, const std::string& prefix);

// 200 small parts and an .sfv on a FUSE drive whose every call waits 10 ms:
// Save As, the verification, the join and the check of the output through
// the real windows. Prints slow_calls_longest_ui_stall_ms (the longest the
// windows went without answering during Save As and the checks) and, apart,
// the longest during the join's own ticks.
void SlowCalls(TForm1& form, BenchPlatform& platform, const std::string& dir, const std::string& prefix);

} // namespace tess::bench
