#include "join/RepairedOutput.h"

#include <algorithm>
#include <cstring>

#include "platform/WriteAll.h"

namespace tess {

RebuiltBytes::RebuiltBytes(platform::FileSystem& files, WideString output, std::uint64_t inMemory)
    : m_files(files), m_output(std::move(output)), m_inMemory(inMemory)
{
}

RebuiltBytes::~RebuiltBytes() = default;

bool RebuiltBytes::Keep(std::uint32_t file, std::uint64_t fileOffset, const std::uint8_t* bytes, std::size_t count)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    if (m_memory.size() + count <= m_inMemory) {
        m_ranges.push_back(Range{file, fileOffset, count, m_memory.size(), false});
        m_memory.append(data, count);
    } else {
        // A new file beside the output, as the output itself is made: it is
        // on the output's drive, and it is gone whatever way the join ends.
        if (!m_spill) {
            m_spill = m_files.CreateOutput(m_output).file;
            if (!m_spill) {
                m_error = m_files.LastErrorText();
                return false;
            }
        }
        if (const auto failure = platform::WriteAll(*m_spill, data, count)) {
            m_error = *failure;
            return false;
        }
        m_ranges.push_back(Range{file, fileOffset, count, m_spilled, true});
        m_spilled += count;
    }
    m_size += count;
    m_sorted = false;
    return true;
}

void RebuiltBytes::Sort() const
{
    if (m_sorted)
        return;
    std::sort(m_ranges.begin(), m_ranges.end(), [](const Range& a, const Range& b) {
        return a.file != b.file ? a.file < b.file : a.fileOffset < b.fileOffset;
    });
    m_sorted = true;
}

bool RebuiltBytes::Read(std::uint32_t file, std::uint64_t fileOffset, char* into, std::size_t count) const
{
    Sort();
    while (count > 0) {
        // The last range that starts at or before the offset.
        auto at = std::upper_bound(m_ranges.begin(), m_ranges.end(), std::make_pair(file, fileOffset),
                                   [](const std::pair<std::uint32_t, std::uint64_t>& key, const Range& range) {
                                       return key.first != range.file ? key.first < range.file
                                                                      : key.second < range.fileOffset;
                                   });
        if (at == m_ranges.begin())
            return false;
        --at;
        if (at->file != file || fileOffset >= at->fileOffset + at->length)
            return false;
        const std::uint64_t within = fileOffset - at->fileOffset;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, at->length - within));
        if (!at->inFile) {
            std::memcpy(into, m_memory.data() + at->at + within, take);
        } else {
            std::size_t done = 0;
            while (done < take) {
                const std::uint32_t ask = static_cast<std::uint32_t>(std::min<std::size_t>(take - done, 1u << 30));
                const std::int64_t got = m_files.ReadAt(m_spill->Handle(), at->at + within + done, into + done, ask);
                if (got <= 0)
                    return false;
                done += static_cast<std::size_t>(got);
            }
        }
        into += take;
        fileOffset += take;
        count -= take;
    }
    return true;
}

RepairedOutput::RepairedOutput(platform::FileSystem& files, std::vector<OutputPiece> pieces,
                               std::vector<WideString> names, std::vector<platform::FileHandle> parts,
                               std::vector<std::uint64_t> partEnds, std::shared_ptr<const RebuiltBytes> rebuilt)
    : m_files(files), m_pieces(std::move(pieces)), m_names(std::move(names)), m_parts(std::move(parts)),
      m_partEnds(std::move(partEnds)), m_rebuilt(std::move(rebuilt))
{
    std::erase_if(m_pieces, [](const OutputPiece& piece) { return piece.length == 0; });
    for (const OutputPiece& piece : m_pieces) {
        m_starts.push_back(m_size);
        m_size += piece.length;
    }
}

RepairedOutput::~RepairedOutput()
{
    for (const platform::FileHandle part : m_parts)
        m_files.Close(part);
}

bool RepairedOutput::ReadStream(std::uint64_t offset, char* into, std::size_t count) const
{
    while (count > 0) {
        const auto end = std::upper_bound(m_partEnds.begin(), m_partEnds.end(), offset);
        if (end == m_partEnds.end())
            return false;
        const std::size_t part = static_cast<std::size_t>(end - m_partEnds.begin());
        const std::uint64_t start = part == 0 ? 0 : m_partEnds[part - 1];
        const std::uint32_t ask =
            static_cast<std::uint32_t>(std::min<std::uint64_t>({count, *end - offset, std::uint64_t{1} << 30}));
        const std::int64_t got = m_files.ReadAt(m_parts[part], offset - start, into, ask);
        // A part that ends early changed since the scan read it.
        if (got <= 0) {
            m_failure = ReadFailure{m_names[part], got < 0 ? m_files.LastErrorText() : std::string()};
            return false;
        }
        into += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

std::int64_t RepairedOutput::Read(std::uint64_t offset, char* into, std::uint32_t count) const
{
    if (offset >= m_size || count == 0)
        return 0;
    const std::uint64_t wanted = std::min<std::uint64_t>(count, m_size - offset);
    std::size_t piece =
        static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin() - 1);
    std::uint64_t done = 0;
    while (done < wanted) {
        const OutputPiece& at = m_pieces[piece];
        const std::uint64_t within = offset + done - m_starts[piece];
        const std::size_t take = static_cast<std::size_t>(std::min(wanted - done, at.length - within));
        const bool read = at.streamOffset
                              ? ReadStream(*at.streamOffset + within, into + done, take)
                              : m_rebuilt && m_rebuilt->Read(at.file, at.fileOffset + within, into + done, take);
        if (!read) {
            if (!at.streamOffset)
                m_failure = ReadFailure{WideString{}, m_rebuilt ? m_rebuilt->LastError() : std::string()};
            return -1;
        }
        done += take;
        ++piece;
    }
    return static_cast<std::int64_t>(done);
}

} // namespace tess
