// Which checksum decides, and what the digests of a file say against them:
// the strongest kind that this system computes decides, and two checksums
// that disagree about one file are told apart.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "checks/ChecksumCatalog.h"

namespace tess {

struct Expectations {
    // Of kinds this system computes, the strongest first.
    std::vector<CatalogEntry> usable;
    // Of a kind this system cannot compute (SHA-3 on Windows).
    std::vector<CatalogEntry> uncomputable;
    // Of a kind that nothing tells.
    std::vector<CatalogEntry> unknown;
    // The kinds to hash, the strongest first.
    std::vector<platform::HashKind> kinds;
};
Expectations Expect(std::vector<CatalogEntry> entries, platform::CheckCalls& checks);

enum class Outcome { Matches, DoesNotMatch, Disagree };

struct Verdict {
    Outcome outcome = Outcome::Matches;
    // The strongest that matched (Matches, Disagree) and the strongest that
    // did not (DoesNotMatch, Disagree).
    std::optional<CatalogEntry> matched;
    std::optional<CatalogEntry> failed;
};

// `digests` are those of `expected.kinds`, in that order; `size` the file's.
Verdict Judge(const Expectations& expected, const std::vector<std::string>& digests, std::uint64_t size);

} // namespace tess
