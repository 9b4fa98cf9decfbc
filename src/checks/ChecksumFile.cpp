#include "checks/ChecksumFile.h"

#include <algorithm>
#include <charconv>

#include "platform/Utf.h"

namespace tess {

namespace {

using platform::HashKind;

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool AllHex(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsHex);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Hex written in groups ("E3B0C442 98FC1C14", "D4 1D 8C"), as one run of
// digits; nullopt when anything but hex and blanks is there.
std::optional<std::string> GroupedHex(std::string_view text)
{
    std::string digits;
    for (const char c : text) {
        if (IsBlank(c))
            continue;
        if (!IsHex(c))
            return std::nullopt;
        digits += c;
    }
    if (digits.empty())
        return std::nullopt;
    return digits;
}

// Digests shorter than a CRC-32 or of an odd count of digits are no digests.
bool PlausibleDigest(std::string_view hex)
{
    return hex.size() >= 8 && hex.size() % 2 == 0 && AllHex(hex);
}

std::string_view WithoutDotSlash(std::string_view name)
{
    if (name.starts_with("./") || name.starts_with(".\\"))
        name.remove_prefix(2);
    return name;
}

class Parser {
public:
    explicit Parser(std::u16string_view fileName)
    {
        if (const auto file = ReadChecksumFileName(fileName)) {
            m_named = file->named;
            m_describes = platform::ToUtf8(file->describes);
        }
    }

    std::vector<ChecksumLine> Parse(std::string_view text)
    {
        if (const auto bare = GroupedHex(Trimmed(text)); bare && PlausibleDigest(*bare) && !m_describes.empty()) {
            Add(m_describes, ResolveKind(m_named, bare->size()), *bare);
            return std::move(m_lines);
        }
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            lines.push_back(line);
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            i = Line(lines, i);
        if (m_record.name && m_record.crc)
            Add(*m_record.name, ResolveKind(NamedKind{KindHint::Exact, HashKind::Crc32}, m_record.crc->size()),
                *m_record.crc, m_record.sizeUnreadable ? std::nullopt : m_record.size);
        return std::move(m_lines);
    }

private:
    // Reads the line at `at` (and those that belong to it); returns the index
    // of the last line taken.
    std::size_t Line(const std::vector<std::string_view>& lines, std::size_t at)
    {
        const std::string_view line = lines[at];
        if (line.empty() || line.starts_with(';') || line.starts_with('#') || m_record.Take(line))
            return at;
        if (Certutil(lines, at))
            return at + 1;
        if (BsdTag(line) || GnuStyle(line))
            return at;
        if (const auto taken = Gpg(lines, at))
            return *taken;
        SfvLine(line);
        return at;
    }

    void Add(std::string_view name, std::optional<HashKind> kind, std::string_view digest,
             std::optional<std::uint64_t> size = std::nullopt)
    {
        name = WithoutDotSlash(name);
        if (name.empty() || !PlausibleDigest(digest))
            return;
        m_lines.push_back(ChecksumLine{std::string(name), kind, LowerAscii(digest), size});
    }

    // "SHA256 (name) = hash", as the *sum tools' --tag write it, and OpenSSL's
    // "SHA256(name)= hash".
    bool BsdTag(std::string_view line)
    {
        const auto open = line.find('(');
        auto close = line.rfind(") = ");
        std::size_t afterClose = 4;
        if (close == std::string_view::npos) {
            close = line.rfind(")= ");
            afterClose = 3;
        }
        if (open == std::string_view::npos || close == std::string_view::npos || close < open + 1)
            return false;
        std::string_view tag = line.substr(0, open);
        if (tag.ends_with(' '))
            tag.remove_suffix(1);
        const std::string_view digest = line.substr(close + afterClose);
        if (tag.empty() || std::any_of(tag.begin(), tag.end(), IsBlank) || !PlausibleDigest(digest))
            return false;
        const auto named = KindOfTag(tag);
        Add(line.substr(open + 1, close - open - 1), named ? ResolveKind(*named, digest.size()) : std::nullopt, digest);
        return true;
    }

    // GNU style escapes a backslash, a line feed and a carriage return in a
    // name, and marks the line with a leading backslash.
    static std::string Unescaped(std::string_view name)
    {
        std::string text;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '\\' && i + 1 < name.size()) {
                ++i;
                text += name[i] == 'n' ? '\n' : name[i] == 'r' ? '\r' : name[i];
            } else {
                text += name[i];
            }
        }
        return text;
    }

    // "hash  name", "hash *name" or "hash name"
    bool GnuStyle(std::string_view line)
    {
        const bool escaped = line.starts_with('\\');
        if (escaped)
            line.remove_prefix(1);
        const auto space = line.find(' ');
        if (space == std::string_view::npos || !PlausibleDigest(line.substr(0, space)))
            return false;
        // SFV's "name crc32" also starts with what may be hex.
        const std::string_view digest = line.substr(0, space);
        std::string_view name = line.substr(space + 1);
        if (name.starts_with(' ') || name.starts_with('*'))
            name.remove_prefix(1);
        if (name.empty())
            return false;
        const auto kind = ResolveKind(m_named, digest.size());
        if (escaped)
            Add(Unescaped(name), kind, digest);
        else
            Add(name, kind, digest);
        return true;
    }

    // certutil -hashfile: "SHA256 hash of name:", the hash on the next line
    // (older versions put a blank between the bytes), then a status line.
    bool Certutil(const std::vector<std::string_view>& lines, std::size_t at)
    {
        constexpr std::string_view kOf = " hash of ";
        const std::string_view line = lines[at];
        const auto of = line.find(kOf);
        if (of == std::string_view::npos || !line.ends_with(':') || at + 1 >= lines.size())
            return false;
        const auto digest = GroupedHex(lines[at + 1]);
        if (!digest || !PlausibleDigest(*digest))
            return false;
        const auto named = KindOfTag(line.substr(0, of));
        std::string_view name = line.substr(of + kOf.size());
        name.remove_suffix(1);
        // certutil names the file with the path it was given.
        const auto separator = name.find_last_of("\\/");
        if (separator != std::string_view::npos)
            name.remove_prefix(separator + 1);
        Add(name, named ? ResolveKind(*named, digest->size()) : std::nullopt, *digest);
        return true;
    }

    // gpg --print-md: "name: HASH IN GROUPS", wrapped onto indented lines;
    // the algorithm only in the checksum file's name.
    std::optional<std::size_t> Gpg(const std::vector<std::string_view>& lines, std::size_t at)
    {
        const std::string_view line = lines[at];
        const auto colon = line.find(": ");
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        auto digest = GroupedHex(line.substr(colon + 2));
        if (!digest)
            return std::nullopt;
        std::size_t last = at;
        while (last + 1 < lines.size() && !lines[last + 1].empty() && IsBlank(lines[last + 1][0])) {
            const auto more = GroupedHex(lines[last + 1]);
            if (!more)
                break;
            *digest += *more;
            ++last;
        }
        if (!PlausibleDigest(*digest))
            return std::nullopt;
        Add(line.substr(0, colon), ResolveKind(m_named, digest->size()), *digest);
        return last;
    }

    // "name crc32"; the name may hold blanks. Only where CRC-32 may be meant.
    void SfvLine(std::string_view line)
    {
        const bool crcMayBeMeant =
            m_named.hint == KindHint::None || (m_named.hint == KindHint::Exact && m_named.kind == HashKind::Crc32);
        const auto blank = line.find_last_of(" \t");
        if (!crcMayBeMeant || blank == std::string_view::npos || line.size() - blank - 1 != 8)
            return;
        std::string_view name = line.substr(0, blank);
        while (!name.empty() && IsBlank(name.back()))
            name.remove_suffix(1);
        Add(name, HashKind::Crc32, line.substr(blank + 1));
    }

    // The .crc file: one file described by "key=value" lines.
    struct CrcRecord {
        std::optional<std::string> name;
        std::optional<std::string> crc;
        std::optional<std::uint64_t> size;
        bool sizeUnreadable = false;

        // True when the line was one of its keys.
        bool Take(std::string_view line)
        {
            const auto equals = line.find('=');
            if (equals == std::string_view::npos)
                return false;
            const std::string key = LowerAscii(line.substr(0, equals));
            const std::string_view value = line.substr(equals + 1);
            if (key == "filename") {
                name = std::string(value);
            } else if (key == "crc32") {
                crc = std::string(value);
            } else if (key == "size") {
                std::uint64_t number = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
                sizeUnreadable = error != std::errc{} || end != value.data() + value.size();
                size = number;
            } else {
                return false;
            }
            return true;
        }
    };

    NamedKind m_named;
    std::string m_describes;
    CrcRecord m_record;
    std::vector<ChecksumLine> m_lines;
};

std::string FromUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        text += static_cast<char16_t>(high << 8 | low);
    }
    return platform::ToUtf8(text);
}

} // namespace

std::string ChecksumFileText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return std::string(bytes);
}

std::vector<ChecksumLine> ParseChecksumFile(std::string_view bytes, std::u16string_view fileName)
{
    return Parser(fileName).Parse(ChecksumFileText(bytes));
}

} // namespace tess
