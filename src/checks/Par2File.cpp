#include "checks/Par2File.h"

#include <algorithm>
#include <cstring>

namespace tess {

namespace {

std::optional<par2::Digest> FromHex(const std::optional<std::string>& hex)
{
    par2::Digest digest{};
    if (!hex || !par2::FromHex(*hex, digest.data(), digest.size()))
        return std::nullopt;
    return digest;
}

} // namespace

Par2Set::Par2Set(const Md5Function& md5)
    : m_packets([md5](std::string_view bytes) { return FromHex(md5(bytes)); }, par2::Bodies::Names)
{
}

void Par2Set::Read(std::uint64_t size, const ReadAtFunction& readAt, int file, bool whole)
{
    // A read that fails ends what this file gives; the others may still
    // complete the set.
    m_packets.Read(size, readAt, file, whole);
}

std::vector<Par2Set::File> Par2Set::Files() const
{
    std::vector<File> files;
    for (const par2::DescribedFile& described : m_packets.Files())
        files.push_back(
            File{ChecksumLine{described.name, platform::HashKind::Md5, par2::Hex(described.hash), described.length},
                 described.file});
    return files;
}

std::vector<ChecksumLine> ParsePar2(std::string_view bytes, const Md5Function& md5)
{
    Par2Set set(md5);
    const ReadAtFunction readAt = [bytes](std::uint64_t offset, void* buffer, std::uint32_t count) -> std::int64_t {
        if (offset >= bytes.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, bytes.data() + offset, n);
        return static_cast<std::int64_t>(n);
    };
    set.Read(bytes.size(), readAt, 0, true);
    std::vector<ChecksumLine> lines;
    for (auto& file : set.Files())
        lines.push_back(std::move(file.line));
    return lines;
}

} // namespace tess
