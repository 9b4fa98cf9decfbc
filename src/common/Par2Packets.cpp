#include "common/Par2Packets.h"

#include <algorithm>
#include <cstring>

#include "platform/Utf.h"

namespace tess::par2 {

namespace {

constexpr std::string_view kMagic{"PAR2\0PKT", 8};
constexpr std::string_view kMainType{"PAR 2.0\0Main\0\0\0\0", 16};
constexpr std::string_view kDescriptionType{"PAR 2.0\0FileDesc", 16};
constexpr std::string_view kUnicodeNameType{"PAR 2.0\0UniFileN", 16};
constexpr std::string_view kChecksumsType{"PAR 2.0\0IFSC\0\0\0\0", 16};
constexpr std::string_view kRecoveryType{"PAR 2.0\0RecvSlic", 16};

// The header: magic, length, packet MD5, set id, type. The packet MD5 covers
// the packet from the set id to its end.
constexpr std::size_t kHeader = 8 + 8 + 16 + 16 + 16;
constexpr std::size_t kHashedFrom = 32;
constexpr std::size_t kId = 16;
// Main: slice size, the count of files to recover, then the file ids (those
// to recover, then those only checked).
constexpr std::size_t kMainFixed = 8 + 4;
// File description: file id, MD5 of the file, MD5 of its first 16 KiB, its
// length, then its name.
constexpr std::size_t kDescriptionFixed = 16 + 16 + 16 + 8;
// Slice checksums: the file id, then an MD5 and a CRC-32 per slice.
constexpr std::size_t kChecksumEntry = 16 + 4;
// Recovery slice: its exponent, then a slice.
constexpr std::size_t kSliceFixed = 4;

// The format's 32,768 slices hold at most as many files to recover; as many
// again may be named only to be checked. No name is longer than 64 KiB (a
// Windows path is at most 32,767 UTF-16 units).
constexpr std::uint64_t kMaxFiles = 1 << 16;
constexpr std::uint64_t kMaxSlices = 1 << 15;
constexpr std::uint64_t kMaxName = 1 << 16;

// Bytes asked of the file at a time: many headers of small packets come in
// one read, and a jump over a large slice costs one small read.
constexpr std::size_t kWindow = 64 << 10;

// The work one file may take, in bytes read and bytes hashed: a set as it
// is made (or damaged) reads each byte at most twice and hashes each packet
// it uses once. Headers that overlap, each claiming a long packet, would
// otherwise read and hash their claims once for every 4 bytes; the reading
// of such a file ends with its budget.
std::uint64_t WorkBudget(std::uint64_t size)
{
    constexpr std::uint64_t kFloor = 4 << 20;
    return size > (UINT64_MAX - kFloor) / 4 ? UINT64_MAX : 4 * size + kFloor;
}

std::uint64_t LittleEndian(std::string_view bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

Digest DigestOf(std::string_view bytes)
{
    Digest digest{};
    std::memcpy(digest.data(), bytes.data(), digest.size());
    return digest;
}

// The bytes of a file, read a window at a time where they are asked for,
// each read taken from `budget`.
class Window {
public:
    Window(std::uint64_t size, const ReadAt& readAt, std::uint64_t& budget, const Progress& progress)
        : m_size(size), m_readAt(readAt), m_budget(budget), m_progress(progress)
    {
    }

    // The `count` bytes at `offset`; nullopt when the file does not give
    // them all (it ends before them, a read fails, the budget is spent or the
    // reading is stopped).
    std::optional<std::string_view> At(std::uint64_t offset, std::size_t count)
    {
        if (offset >= m_start && offset - m_start <= m_bytes.size() && count <= m_bytes.size() - (offset - m_start))
            return std::string_view(m_bytes).substr(static_cast<std::size_t>(offset - m_start), count);
        if (end || offset > m_size || count > m_size - offset)
            return std::nullopt;
        // The caller bounds `count`; the window is at most what is left.
        const std::size_t wanted =
            static_cast<std::size_t>(std::max<std::uint64_t>(count, std::min<std::uint64_t>(kWindow, m_size - offset)));
        if (wanted > m_budget)
            return std::nullopt;
        m_budget -= wanted;
        m_bytes.resize(wanted);
        m_start = offset;
        std::size_t got = 0;
        while (got < wanted) {
            const auto step = static_cast<std::uint32_t>(std::min<std::size_t>(wanted - got, 1u << 30));
            const std::int64_t n = m_readAt(offset + got, m_bytes.data() + got, step);
            if (n <= 0) {
                // The file is shorter than it was measured, or cannot be
                // read.
                end = ReadEnd::ReadFailed;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        m_bytes.resize(got);
        m_read += got;
        if (!end && m_progress && !m_progress(m_read))
            end = ReadEnd::Stopped;
        if (got < count || end)
            return std::nullopt;
        return std::string_view(m_bytes).substr(0, count);
    }

    // Where the magic next stands at or after `from`, in the file's first
    // `size` bytes.
    std::optional<std::uint64_t> NextMagic(std::uint64_t from)
    {
        while (from < m_size && m_size - from >= kHeader) {
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, m_size - from));
            const auto bytes = At(from, count);
            if (!bytes)
                return std::nullopt;
            const std::size_t found = bytes->find(kMagic);
            if (found != std::string_view::npos)
                return from + found;
            from += count - (kMagic.size() - 1);
        }
        return std::nullopt;
    }

    std::optional<ReadEnd> end;

private:
    std::uint64_t m_size;
    const ReadAt& m_readAt;
    std::uint64_t& m_budget;
    const Progress& m_progress;
    std::string m_bytes;
    std::uint64_t m_start = 0;
    std::uint64_t m_read = 0;
};

} // namespace

std::string Hex(const Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool FromHex(std::string_view hex, std::uint8_t* out, std::size_t count)
{
    if (hex.size() != 2 * count)
        return false;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const int high = digit(hex[2 * i]);
        const int low = digit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

std::uint64_t Packets::MaxReadPacket(std::string_view type) const
{
    if (type == kMainType)
        return kHeader + kMainFixed + kId * kMaxFiles;
    if (type == kDescriptionType)
        return kHeader + kDescriptionFixed + kMaxName;
    if (type == kUnicodeNameType)
        return kHeader + kId + kMaxName;
    if (m_bodies == Bodies::All && type == kChecksumsType)
        return kHeader + kId + kChecksumEntry * kMaxSlices;
    if (m_bodies == Bodies::All && type == kRecoveryType)
        return kHeader + kSliceFixed + kMaxSliceSize;
    return 0;
}

ReadEnd Packets::Read(std::uint64_t size, const ReadAt& readAt, int file, bool whole, const Progress& progress)
{
    std::uint64_t budget = WorkBudget(size);
    Window window(size, readAt, budget, progress);
    std::uint64_t at = 0;
    while (size >= kHeader && at <= size - kHeader && (whole || !Complete())) {
        const auto header = window.At(at, kHeader);
        if (!header)
            break;
        if (header->substr(0, kMagic.size()) != kMagic) {
            const auto next = window.NextMagic(at + 1);
            if (!next)
                break;
            at = *next;
            continue;
        }
        const std::uint64_t length = LittleEndian(header->substr(8), 8);
        if (length < kHeader || length % 4 != 0 || length > size - at) {
            ++m_damaged;
            at += 4;
            continue;
        }
        const std::string_view type = header->substr(48, 16);
        const std::uint64_t readable = MaxReadPacket(type);
        if (readable == 0 || length > readable) {
            // Passed over unread: its length holds if the main packet allows
            // it and a packet or the file's end follows. (The look at what
            // follows may move the window, and `header` with it.)
            const std::uint64_t next = at + length;
            const bool plausible = PlausibleUnread(*header, length);
            const bool followed =
                plausible && (size - next < kMagic.size() || window.At(next, kMagic.size()) == kMagic);
            at = followed ? next : at + 4;
            continue;
        }
        const auto packet = window.At(at, static_cast<std::size_t>(length));
        if (!packet || length > budget)
            break;
        budget -= length;
        const auto md5 = m_md5(packet->substr(kHashedFrom));
        if (!md5 || *md5 != DigestOf(packet->substr(16, 16))) {
            ++m_damaged;
            NoteDamaged(*packet);
            at += 4;
            continue;
        }
        Take(*packet, file, at);
        at += length;
    }
    return window.end.value_or(ReadEnd::Done);
}

bool Packets::PlausibleUnread(std::string_view header, std::uint64_t length) const
{
    if (!m_main || header.substr(48, 16) != kRecoveryType || DigestOf(header.substr(32, kId)) != m_main->setId)
        return true;
    return length - kHeader - kSliceFixed == m_main->sliceSize;
}

void Packets::Take(std::string_view packet, int file, std::uint64_t offset)
{
    const Digest setId = DigestOf(packet.substr(32, kId));
    const std::string_view type = packet.substr(48, 16);
    const std::string_view body = packet.substr(kHeader);
    if (type == kMainType) {
        TakeMain(setId, body);
        return;
    }
    if (type == kRecoveryType) {
        if (body.size() > kSliceFixed && m_recovery.size() < kMaxSlices * 4)
            m_recovery.push_back({setId, RecoverySlice{static_cast<std::uint32_t>(LittleEndian(body, 4)), file,
                                                       offset + kHeader + kSliceFixed, body.size() - kSliceFixed}});
        return;
    }
    if (body.size() < kId)
        return;
    const Key key{setId, DigestOf(body)};
    if (type == kDescriptionType) {
        if (body.size() < kDescriptionFixed || m_descriptions.contains(key) || m_descriptions.size() >= kMaxFiles)
            return;
        std::string_view name = body.substr(kDescriptionFixed);
        name = name.substr(0, name.find('\0'));
        if (name.empty())
            return;
        m_descriptions.emplace(key, DescribedFile{key.second, DigestOf(body.substr(16)),
                                                  LittleEndian(body.substr(48), 8), std::string(name), file});
        m_found.push_back(key);
    } else if (type == kUnicodeNameType) {
        if (m_unicodeNames.contains(key) || m_unicodeNames.size() >= kMaxFiles)
            return;
        std::u16string name;
        for (std::size_t i = kId; i + 1 < body.size(); i += 2) {
            const auto unit = static_cast<char16_t>(LittleEndian(body.substr(i), 2));
            if (unit == 0)
                break;
            name += unit;
        }
        const auto utf8 = platform::EncodeUtf8(name);
        if (name.empty() || !utf8)
            return;
        m_unicodeNames.emplace(key, *utf8);
    } else if (type == kChecksumsType) {
        if ((body.size() - kId) % kChecksumEntry != 0 || m_checksums.contains(key) || m_checksums.size() >= kMaxFiles)
            return;
        // The body's length bounds the count: it was read whole.
        std::vector<SliceChecksum> slices((body.size() - kId) / kChecksumEntry);
        for (std::size_t i = 0; i < slices.size(); ++i) {
            const std::string_view entry = body.substr(kId + kChecksumEntry * i, kChecksumEntry);
            slices[i].md5 = DigestOf(entry);
            slices[i].crc32 = static_cast<std::uint32_t>(LittleEndian(entry.substr(16), 4));
        }
        m_checksums.emplace(key, std::move(slices));
    }
    m_complete.reset();
}

void Packets::TakeMain(const Digest& setId, std::string_view body)
{
    if (m_main || body.size() < kMainFixed || (body.size() - kMainFixed) % kId != 0)
        return;
    const std::uint64_t sliceSize = LittleEndian(body, 8);
    const std::uint64_t recoverable = LittleEndian(body.substr(8), 4);
    const std::size_t ids = (body.size() - kMainFixed) / kId;
    if (sliceSize == 0 || sliceSize % 4 != 0 || ids == 0 || recoverable > ids)
        return;
    // The set id is the MD5 of the main packet's body.
    const auto md5 = m_md5(body);
    if (!md5 || *md5 != setId)
        return;
    MainPacket main{setId, sliceSize, {}, static_cast<std::size_t>(recoverable)};
    for (std::size_t i = 0; i < ids; ++i)
        main.fileIds.push_back(DigestOf(body.substr(kMainFixed + i * kId)));
    m_main = std::move(main);
    m_complete.reset();
}

void Packets::NoteDamaged(std::string_view packet)
{
    if (packet.substr(48, 16) == kUnicodeNameType && packet.size() >= kHeader + kId &&
        m_unicodeWanted.size() < kMaxFiles) {
        m_unicodeWanted.insert(Key{DigestOf(packet.substr(32, kId)), DigestOf(packet.substr(kHeader, kId))});
        m_complete.reset();
    }
}

bool Packets::Complete() const
{
    if (!m_complete) {
        m_complete = m_main.has_value();
        for (std::size_t i = 0; *m_complete && i < m_main->fileIds.size(); ++i) {
            const Key key{m_main->setId, m_main->fileIds[i]};
            m_complete = m_descriptions.contains(key) &&
                         (!m_unicodeWanted.contains(key) || m_unicodeNames.contains(key)) &&
                         (m_bodies == Bodies::Names || i >= m_main->recoverable || m_checksums.contains(key));
        }
    }
    return *m_complete;
}

DescribedFile Packets::Named(const Key& key, const DescribedFile& description) const
{
    DescribedFile named = description;
    if (const auto unicode = m_unicodeNames.find(key); unicode != m_unicodeNames.end())
        named.name = unicode->second;
    return named;
}

const DescribedFile* Packets::Described(const Digest& id) const
{
    if (!m_main)
        return nullptr;
    const auto found = m_descriptions.find(Key{m_main->setId, id});
    return found == m_descriptions.end() ? nullptr : &found->second;
}

const std::vector<SliceChecksum>* Packets::Checksums(const Digest& id) const
{
    if (!m_main)
        return nullptr;
    const auto found = m_checksums.find(Key{m_main->setId, id});
    return found == m_checksums.end() ? nullptr : &found->second;
}

std::vector<DescribedFile> Packets::Files() const
{
    std::vector<DescribedFile> files;
    if (m_main) {
        std::set<Digest> seen;
        for (const Digest& id : m_main->fileIds) {
            const Key key{m_main->setId, id};
            if (const auto found = m_descriptions.find(key); found != m_descriptions.end() && seen.insert(id).second)
                files.push_back(Named(key, found->second));
        }
    } else if (!m_found.empty()) {
        const Digest setId = m_found.front().first;
        for (const Key& key : m_found)
            if (key.first == setId)
                files.push_back(Named(key, m_descriptions.at(key)));
    }
    return files;
}

std::vector<RecoverySlice> Packets::RecoverySlices() const
{
    std::vector<RecoverySlice> slices;
    if (m_main)
        for (const auto& [setId, slice] : m_recovery)
            if (setId == m_main->setId)
                slices.push_back(slice);
    return slices;
}

} // namespace tess::par2
