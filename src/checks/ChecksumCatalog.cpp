#include "checks/ChecksumCatalog.h"

#include <algorithm>

#include "checks/ChecksumFile.h"
#include "checks/ChecksumNames.h"
#include "checks/Par2File.h"
#include "common/DirectoryMemory.h"
#include "platform/Utf.h"

namespace tess {

namespace {

// A checksum file is small; anything larger is something else.
constexpr std::uint64_t kMaxChecksumFile = 4 << 20;

std::optional<std::string> ReadSmallFile(platform::FileSystem& files, const WideString& name)
{
    const platform::FileHandle handle = files.OpenInput(name);
    if (handle == platform::kInvalidFile)
        return std::nullopt;
    std::optional<std::string> text = std::string();
    char buffer[65536];
    for (;;) {
        const auto count = files.Read(handle, buffer, sizeof buffer);
        if (count <= 0)
            break;
        if (text->size() + static_cast<std::size_t>(count) > kMaxChecksumFile) {
            text.reset();
            break;
        }
        text->append(buffer, static_cast<std::size_t>(count));
    }
    files.Close(handle);
    return text;
}

// The files of one recovery set in a folder: its indexes (one, or none when
// it is lost) and its volumes, the smallest first.
struct RecoverySet {
    WideString name;
    std::vector<const platform::FolderEntry*> indexes;
    std::vector<std::pair<std::uint64_t, const platform::FolderEntry*>> volumes; // by slices
};

// Reads the packets of one file of a set through the file layer.
void ReadRecoveryFile(platform::FileSystem& files, const WideString& path, Par2Set& set, int file, bool whole)
{
    const auto size = files.MeasureSize(path);
    if (!size)
        return;
    const platform::FileHandle handle = files.OpenInput(path);
    if (handle == platform::kInvalidFile)
        return;
    set.Read(
        *size,
        [&](std::uint64_t offset, void* buffer, std::uint32_t count) {
            return files.ReadAt(handle, offset, buffer, count);
        },
        file, whole);
    files.Close(handle);
}

// The index is read whole; the volumes only while the set lacks a packet,
// each until it has them all. An entry names the index where there is one,
// as the user knows the set by it, else the volume that described the file.
void ReadRecoverySet(platform::FileSystem& files, platform::CheckCalls& checks, const WideString& folder,
                     RecoverySet& recovery, ChecksumCatalog& catalog)
{
    Par2Set set([&checks](std::string_view bytes) { return checks.HashBytes(platform::HashKind::Md5, bytes); });
    std::vector<const platform::FolderEntry*> read;
    for (const platform::FolderEntry* index : recovery.indexes) {
        ReadRecoveryFile(files, index->path, set, static_cast<int>(read.size()), true);
        read.push_back(index);
    }
    std::stable_sort(recovery.volumes.begin(), recovery.volumes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [slices, volume] : recovery.volumes) {
        if (set.Complete())
            break;
        ReadRecoveryFile(files, volume->path, set, static_cast<int>(read.size()), false);
        read.push_back(volume);
    }
    std::vector<WideString> setFiles;
    for (const platform::FolderEntry* index : recovery.indexes)
        setFiles.push_back(index->path);
    for (const auto& volume : recovery.volumes)
        setFiles.push_back(volume.second->path);
    for (const Par2Set::File& described : set.Files()) {
        const platform::FolderEntry& file =
            recovery.indexes.empty() ? *read[described.file] : *recovery.indexes.front();
        catalog.entries.push_back(CatalogEntry{file.path, folder, platform::FromUtf8(described.line.name),
                                               described.line.kind, described.line.digest, described.line.size,
                                               setFiles});
    }
}

void ReadFolder(platform::FileSystem& files, platform::CheckCalls& checks, const WideString& folder,
                ChecksumCatalog& catalog)
{
    // The folder's own name, without the separator that ends it (but "/").
    WideString dir = folder;
    if (dir.size() > 1)
        dir.pop_back();
    auto entries = files.ListRegularFiles(dir);
    if (!entries)
        return;
    std::sort(entries->begin(), entries->end(),
              [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
    std::vector<RecoverySet> recoverySets;
    for (const platform::FolderEntry& entry : *entries) {
        // A name that is not UTF-8 is shown, not named: it opens no file.
        if (entry.undecodable)
            continue;
        if (const auto recovery = ReadRecoveryFileName(entry.name)) {
            auto set = std::find_if(recoverySets.begin(), recoverySets.end(), [&](const RecoverySet& known) {
                return checks.SameFileName(known.name, recovery->set);
            });
            if (set == recoverySets.end())
                set = recoverySets.insert(recoverySets.end(), RecoverySet{recovery->set, {}, {}});
            if (recovery->volume)
                set->volumes.emplace_back(recovery->slices, &entry);
            else
                set->indexes.push_back(&entry);
            continue;
        }
        if (!ReadChecksumFileName(entry.name))
            continue;
        const auto bytes = ReadSmallFile(files, entry.path);
        if (!bytes)
            continue;
        for (const ChecksumLine& line : ParseChecksumFile(*bytes, entry.name))
            catalog.entries.push_back(
                CatalogEntry{entry.path, folder, platform::FromUtf8(line.name), line.kind, line.digest, line.size, {}});
    }
    for (RecoverySet& recovery : recoverySets)
        ReadRecoverySet(files, checks, folder, recovery, catalog);
}

} // namespace

ChecksumCatalog ReadChecksumCatalog(platform::FileSystem& files, platform::CheckCalls& checks,
                                    const std::vector<WideString>& inputs)
{
    std::vector<WideString> folders;
    for (const auto& input : inputs) {
        const WideString folder = DirectoryOf(input);
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    ChecksumCatalog catalog;
    for (const auto& folder : folders)
        ReadFolder(files, checks, folder, catalog);
    return catalog;
}

WideString NameKey(const WideString& name)
{
    WideString key(name.size(), u'*');
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] >= u'0' && name[i] <= u'9')
            key[i] = name[i];
    return key;
}

NameIndex::NameIndex(const std::vector<WideString>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        m_byKey[NameKey(names[i])].push_back(i);
}

const std::vector<std::size_t>& NameIndex::Candidates(const WideString& name) const
{
    const auto found = m_byKey.find(NameKey(name));
    return found == m_byKey.end() ? m_none : found->second;
}

namespace {

std::vector<WideString> EntryNames(const ChecksumCatalog& catalog)
{
    std::vector<WideString> names;
    for (const auto& entry : catalog.entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

CatalogIndex::CatalogIndex(const ChecksumCatalog& catalog) : m_catalog(catalog), m_names(EntryNames(catalog)) {}

std::vector<CatalogEntry> CatalogIndex::EntriesNaming(platform::CheckCalls& checks, const WideString& folder,
                                                      const WideString& name) const
{
    std::vector<CatalogEntry> found;
    for (const std::size_t at : m_names.Candidates(name)) {
        const CatalogEntry& entry = m_catalog.entries[at];
        if (entry.folder == folder && checks.SameFileName(entry.name, name))
            found.push_back(entry);
    }
    return found;
}

std::vector<CatalogEntry> EntriesNaming(const ChecksumCatalog& catalog, platform::CheckCalls& checks,
                                        const WideString& folder, const WideString& name)
{
    std::vector<CatalogEntry> found;
    for (const auto& entry : catalog.entries)
        if (entry.folder == folder && checks.SameFileName(entry.name, name))
            found.push_back(entry);
    return found;
}

} // namespace tess
