#include "checks/ListedFiles.h"

#include "checks/ArchiveVolumes.h"
#include "platform/PathNames.h"

namespace tess {

namespace {

// Up to kHeadBytes from the start of the file; what was read when a read
// fails or the file ends sooner.
std::string ReadHead(platform::FileSystem& files, const WideString& path)
{
    const platform::FileHandle handle = files.OpenInput(path);
    if (handle == platform::kInvalidFile)
        return {};
    std::string head(kHeadBytes, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const std::int64_t read = files.Read(handle, head.data() + got, static_cast<std::uint32_t>(head.size() - got));
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    files.Close(handle);
    head.resize(got);
    return head;
}

} // namespace

std::vector<ListedFile> ReadListedFiles(platform::FileSystem& files, const std::vector<WideString>& entries)
{
    std::vector<ListedFile> listed;
    listed.reserve(entries.size());
    // A look, never an open: the one pass after the save dialog opens each
    // input; only a name that an archive's volume could have is opened here,
    // for its first bytes.
    const std::vector<platform::MeasuredFile> looks = files.MeasureFiles(entries, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WideString& entry = entries[i];
        ListedFile file{entry, std::nullopt, {}};
        if (looks[i].look.kind == platform::FileKind::Regular)
            file.size = looks[i].look.size;
        if (file.size && MayTellAVolume(LeafOf(entry)))
            file.head = ReadHead(files, entry);
        listed.push_back(std::move(file));
    }
    return listed;
}

} // namespace tess
