// The check of a joined output against its checksum, timed beside sha256sum.
#pragma once

#include <cstdint>
#include <string>

namespace tess {
class TForm1;
}

namespace tess::bench {

class BenchPlatform;

// Makes a file of `bytes` in `dir` with its SHA-256 beside it, then, `runs`
// times, checks it as the program does after a join (the real timer and
// window, the hash on its thread) and times sha256sum on the same file.
// Prints verify_seconds, sha256sum_seconds and verify_vs_sha256sum (the
// second over the first: above 1 when the check is faster), each name after
// `prefix`.
void VerifyAgainstSha256sum(TForm1& form, BenchPlatform& platform, std::uint64_t bytes, int runs,
                            const std::string& dir, const std::string& prefix);

} // namespace tess::bench
