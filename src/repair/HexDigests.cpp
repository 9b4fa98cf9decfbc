#include "repair/HexDigests.h"

#include <memory>

#include "common/Par2Packets.h"

namespace tess::repair {

namespace {

using par2::FromHex;

std::string_view View(const std::uint8_t* bytes, std::size_t count)
{
    return {reinterpret_cast<const char*>(bytes), count};
}

} // namespace

std::optional<BlockDigests> DigestsFromHex(HexHash hash)
{
    Md5Digest md5{};
    std::uint8_t crc[4];
    const std::optional<std::string> emptyMd5 = hash(platform::HashKind::Md5, {});
    const std::optional<std::string> emptyCrc = hash(platform::HashKind::Crc32, {});
    if (!emptyMd5 || !emptyCrc || !FromHex(*emptyMd5, md5.data(), md5.size()) || !FromHex(*emptyCrc, crc, 4))
        return std::nullopt;
    const auto shared = std::make_shared<HexHash>(std::move(hash));
    BlockDigests digests;
    digests.md5 = [shared](const std::uint8_t* bytes, std::size_t count) {
        Md5Digest digest{};
        const std::optional<std::string> hex = (*shared)(platform::HashKind::Md5, View(bytes, count));
        if (!hex || !FromHex(*hex, digest.data(), digest.size()))
            digest.fill(0);
        return digest;
    };
    digests.crc32 = [shared](const std::uint8_t* bytes, std::size_t count) {
        std::uint8_t value[4] = {0, 0, 0, 0};
        const std::optional<std::string> hex = (*shared)(platform::HashKind::Crc32, View(bytes, count));
        if (!hex || !FromHex(*hex, value, 4))
            return std::uint32_t{0};
        return std::uint32_t{value[0]} << 24 | std::uint32_t{value[1]} << 16 | std::uint32_t{value[2]} << 8 | value[3];
    };
    return digests;
}

} // namespace tess::repair
