// The checksums found beside a join's parts: every checksum file and recovery
// index in the folders of the listed files, read once, before the join.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CheckCalls.h"

namespace tess {

struct CatalogEntry {
    // The checksum file, full path; of a recovery set, its index (as the
    // user knows the set by it), or the volume that described the file when
    // the set has no index.
    WideString file;
    WideString folder;                      // its folder, ending in a separator
    WideString name;                        // the file it names, in that folder
    std::optional<platform::HashKind> kind; // nullopt: not known
    std::string digest;                     // lower-case hex
    std::optional<std::uint64_t> size;
    // Of a recovery set: every file of the set in the folder, its indexes
    // and then its volumes, the smallest first, so that the rebuilding can
    // read their recovery slices.
    std::vector<WideString> recoveryFiles;
};

struct ChecksumCatalog {
    std::vector<CatalogEntry> entries;
};

// Reads the catalog of the folders of `inputs`, with the MD5s of recovery
// packets from `checks`. Its file calls may block on a slow device: it runs
// away from the windows.
ChecksumCatalog ReadChecksumCatalog(platform::FileSystem& files, platform::CheckCalls& checks,
                                    const std::vector<WideString>& inputs);

// What two names that the file system takes for the same have in common,
// however it compares them (exactly, or ignoring case by whole characters):
// their length and their ASCII digits, where they stand. The parts of a set
// differ in their numbers, so that each part's key is its own.
WideString NameKey(const WideString& name);

// Names by their keys: the candidates for a name are those of its key, to be
// compared as the file system compares them.
class NameIndex {
public:
    explicit NameIndex(const std::vector<WideString>& names);
    // The positions in `names` of those with the key of `name`.
    const std::vector<std::size_t>& Candidates(const WideString& name) const;

private:
    std::unordered_map<WideString, std::vector<std::size_t>> m_byKey;
    std::vector<std::size_t> m_none;
};

// The catalog's entries by name, so that each of thousands of parts finds
// its own without reading every entry.
class CatalogIndex {
public:
    explicit CatalogIndex(const ChecksumCatalog& catalog);
    // As EntriesNaming.
    std::vector<CatalogEntry> EntriesNaming(platform::CheckCalls& checks, const WideString& folder,
                                            const WideString& name) const;

private:
    const ChecksumCatalog& m_catalog;
    NameIndex m_names;
};

// The entries of `catalog` that name the file `name` in `folder`, as the
// file system compares names.
std::vector<CatalogEntry> EntriesNaming(const ChecksumCatalog& catalog, platform::CheckCalls& checks,
                                        const WideString& folder, const WideString& name);

} // namespace tess
