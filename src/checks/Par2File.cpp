#include "checks/Par2File.h"

#include <cstdint>
#include <set>
#include <string>

namespace tess {

namespace {

constexpr std::string_view kMagic{"PAR2\0PKT", 8};
constexpr std::string_view kFileDescription{"PAR 2.0\0FileDesc", 16};
// magic, length, packet MD5, set id, type
constexpr std::size_t kHeader = 8 + 8 + 16 + 16 + 16;
// file id, MD5 of the file, MD5 of its first 16 KiB, length
constexpr std::size_t kDescriptionFixed = 16 + 16 + 16 + 8;

std::uint64_t LittleEndian64(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 8; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

} // namespace

std::vector<ChecksumLine> ParsePar2(std::string_view bytes)
{
    std::vector<ChecksumLine> lines;
    std::set<std::string> seen; // file ids: every volume repeats the packets
    std::size_t at = 0;
    while (at + kHeader <= bytes.size()) {
        if (bytes.substr(at, kMagic.size()) != kMagic) {
            // Packets are 4-byte aligned; look for the next one past damage.
            at += 4;
            continue;
        }
        const std::uint64_t length = LittleEndian64(bytes.substr(at + 8));
        if (length < kHeader || length % 4 != 0 || length > bytes.size() - at) {
            at += 4;
            continue;
        }
        const std::string_view packet = bytes.substr(at, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length);
        if (packet.substr(48, 16) != kFileDescription || packet.size() < kHeader + kDescriptionFixed)
            continue;
        const std::string_view body = packet.substr(kHeader);
        if (!seen.insert(std::string(body.substr(0, 16))).second)
            continue;
        std::string_view name = body.substr(kDescriptionFixed);
        while (!name.empty() && name.back() == '\0')
            name.remove_suffix(1);
        if (name.empty())
            continue;
        lines.push_back(ChecksumLine{std::string(name), platform::HashKind::Md5, Hex(body.substr(16, 16)),
                                     LittleEndian64(body.substr(48, 8))});
    }
    return lines;
}

} // namespace tess
