/*
 * Finds a published checksum for the output of a join. FindChecksum gathers the names to look for,
 * the output's and perhaps the parts' shared one, and the distinct folders of the inputs, then
 * asks one Lookup about each folder until something is found. Lookup picks candidate files by
 * name, and InFile reads each through ReadSmallFile and ParseChecksumText. A candidate that cannot
 * be read or names none of the wanted files does not end the search.
 */
#include "join/ChecksumLookup.h"

#include <algorithm>

#include "common/ChecksumNames.h"
#include "common/DirectoryMemory.h"
#include "join/ChecksumFile.h"
#include "join/PartSequence.h"
#include "platform/Utf.h"

namespace tess {

namespace {

// A checksum file is small; anything larger is something else.
constexpr std::uint64_t kMaxChecksumFile = 4 << 20;

std::optional<std::string> ReadSmallFile(platform::FileSystem& files, const WideString& name)
{
    const auto size = files.MeasureSize(name);
    if (!size || *size > kMaxChecksumFile)
        return std::nullopt;
    const platform::FileHandle handle = files.OpenInput(name);
    if (handle == platform::kInvalidFile)
        return std::nullopt;
    std::string text(*size, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        // A read may deliver fewer bytes than asked for, so the loop goes on from `done` until the
        // measured size is reached or nothing more comes.
        const auto count = files.Read(handle, text.data() + done, static_cast<std::uint32_t>(text.size() - done));
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    files.Close(handle);
    // If the file gave less than its measured size, this cuts off the zero bytes that filled the
    // rest of the buffer.
    text.resize(done);
    return text;
}

class Lookup {
public:
    Lookup(platform::FileSystem& files, platform::CheckCalls& checks, std::vector<WideString> names)
        : m_files(files), m_checks(checks), m_names(std::move(names))
    {
    }

    std::optional<FoundChecksum> InFolder(const WideString& folder)
    {
        // The folder's own name, without the separator that ends it (but "/").
        WideString dir = folder;
        if (dir.size() > 1)
            dir.pop_back();
        const auto entries = m_files.ListRegularFiles(dir);
        if (!entries)
            return std::nullopt;
        // A name that is not UTF-8 is shown, not named: it opens no file.
        std::vector<WideString> listed;
        for (const platform::FolderEntry& entry : *entries)
            if (!entry.undecodable)
                listed.push_back(entry.path);
        // Sorting makes the choice among several matching files independent of the order in which
        // the file system lists them.
        std::sort(listed.begin(), listed.end());
        // The name is the outermost loop, so a file named after the output wins over one named
        // after the shared name, whatever their suffixes.
        for (const auto& name : m_names)
            for (const std::u16string_view suffix : kChecksumSuffixes)
                for (const auto& path : listed)
                    if (m_checks.SameFileName(FileNameOf(path), name + WideString(suffix)))
                        if (auto found = InFile(path))
                            return found;
        for (const auto& path : listed)
            if (IsList(FileNameOf(path)))
                if (auto found = InFile(path))
                    return found;
        return std::nullopt;
    }

private:
    bool EndsAs(const WideString& name, std::u16string_view ending)
    {
        // The name must be longer than the ending, so a file called just ".sfv" is no list.
        return name.size() > ending.size() &&
               m_checks.SameFileName(name.substr(name.size() - ending.size()), WideString(ending));
    }

    bool IsList(const WideString& name)
    {
        if (EndsAs(name, kChecksumListEnding) || EndsAs(name, u".sfv") || EndsAs(name, u".md5"))
            return true;
        const auto dot = name.rfind(u'.');
        // At least one character must follow ".sha": in "x.sha256" seven characters remain from
        // the dot and it passes, in "x.sha" only four and it does not.
        return dot != WideString::npos && name.size() - dot > 4 && m_checks.SameFileName(name.substr(dot, 4), u".sha");
    }

    std::optional<FoundChecksum> InFile(const WideString& path)
    {
        const auto text = ReadSmallFile(m_files, path);
        if (!text)
            return std::nullopt;
        // The order of the lines decides here, not that of the names: the first line that matches
        // any wanted name is returned.
        for (const auto& line : ParseChecksumText(*text)) {
            const WideString lineName = platform::FromUtf8(line.name);
            for (const auto& name : m_names)
                if (m_checks.SameFileName(lineName, name))
                    return FoundChecksum{line.kind, line.digest, line.size, path};
        }
        return std::nullopt;
    }

    platform::FileSystem& m_files;
    platform::CheckCalls& m_checks;
    std::vector<WideString> m_names;
};

} // namespace

std::optional<FoundChecksum> FindChecksum(platform::FileSystem& files, platform::CheckCalls& checks,
                                          const std::vector<WideString>& inputs, const WideString& output)
{
    std::vector<WideString> names{FileNameOf(output)};
    std::vector<WideString> inputNames;
    for (const auto& input : inputs)
        inputNames.push_back(FileNameOf(input));
    const auto same = [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); };
    // The shared name is added only if the file system would tell it from the output's name;
    // otherwise each folder would be searched twice for the same file.
    if (const auto sequence = FindPartSequence(inputNames, same))
        if (auto shared = SharedName(*sequence); shared && !checks.SameFileName(*shared, names[0]))
            names.push_back(std::move(*shared));

    std::vector<WideString> folders;
    for (const auto& input : inputs) {
        const WideString folder = DirectoryOf(input);
        // Folders keep the order in which the inputs first name them and are compared as exact
        // text. The output's own folder is searched only if an input lies there too.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    // `names` is moved into the lookup and must not be used after this line.
    Lookup lookup(files, checks, std::move(names));
    for (const auto& folder : folders)
        if (auto found = lookup.InFolder(folder))
            return found;
    return std::nullopt;
}

} // namespace tess
