#include "checks/ChecksumCatalog.h"

#include <algorithm>

#include "checks/ChecksumFile.h"
#include "checks/ChecksumNames.h"
#include "checks/Par2File.h"
#include "common/DirectoryMemory.h"
#include "platform/Utf.h"

namespace tess {

namespace {

// A checksum file or recovery index is small; anything larger is something
// else (or a recovery volume, whose index is read instead).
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

bool IsRecoveryVolume(const WideString& name)
{
    std::string lower = platform::ToUtf8(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return lower.find(".vol") != std::string::npos;
}

void ReadFolder(platform::FileSystem& files, const WideString& folder, ChecksumCatalog& catalog)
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
    for (const platform::FolderEntry& entry : *entries) {
        // A name that is not UTF-8 is shown, not named: it opens no file.
        if (entry.undecodable)
            continue;
        const bool recovery = IsRecoveryFileName(entry.name);
        if (!(recovery && !IsRecoveryVolume(entry.name)) && !ReadChecksumFileName(entry.name))
            continue;
        const auto bytes = ReadSmallFile(files, entry.path);
        if (!bytes)
            continue;
        const auto lines = recovery ? ParsePar2(*bytes) : ParseChecksumFile(*bytes, entry.name);
        for (const ChecksumLine& line : lines)
            catalog.entries.push_back(
                CatalogEntry{entry.path, folder, platform::FromUtf8(line.name), line.kind, line.digest, line.size});
    }
}

} // namespace

ChecksumCatalog ReadChecksumCatalog(platform::FileSystem& files, const std::vector<WideString>& inputs)
{
    std::vector<WideString> folders;
    for (const auto& input : inputs) {
        const WideString folder = DirectoryOf(input);
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    ChecksumCatalog catalog;
    for (const auto& folder : folders)
        ReadFolder(files, folder, catalog);
    return catalog;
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
