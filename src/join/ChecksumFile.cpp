/*
 * Turns the text of a checksum file into a list of ChecksumLine values, duplicates included.
 * ParseChecksumText cuts the text into lines and offers each one first to a CrcRecord, which
 * gathers key lines over the whole text, then to the BSD, GNU and SFV readers until one accepts
 * it. The readers and the record all finish in Checksum, the one place that checks name and
 * digest, so a line that does not fit a format yields nothing and the next format is tried.
 */
#include "join/ChecksumFile.h"

#include <algorithm>
#include <charconv>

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

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::size_t DigestLength(HashKind kind)
{
    switch (kind) {
    case HashKind::Crc32:
        return 8;
    case HashKind::Md5:
        return 32;
    case HashKind::Sha1:
        return 40;
    case HashKind::Sha256:
        return 64;
    case HashKind::Sha512:
        return 128;
    }
    return 0;
}

// GNU style names no algorithm: the length of the digest tells it.
std::optional<HashKind> KindOfLength(std::size_t length)
{
    // CRC-32 is left out on purpose of the lengths tried: a line that starts with eight hex digits
    // and a space is not taken as GNU style and goes on to SfvLine.
    for (auto kind : {HashKind::Md5, HashKind::Sha1, HashKind::Sha256, HashKind::Sha512})
        if (DigestLength(kind) == length)
            return kind;
    return std::nullopt;
}

std::optional<HashKind> KindOfTag(std::string_view tag)
{
    std::string name = LowerAscii(tag);
    // With the hyphens gone, "SHA-256" and "sha256" both match the one entry in the table.
    std::erase(name, '-');
    static const std::pair<const char*, HashKind> kTags[] = {
        {"md5", HashKind::Md5},       {"sha1", HashKind::Sha1},   {"sha256", HashKind::Sha256},
        {"sha512", HashKind::Sha512}, {"crc32", HashKind::Crc32},
    };
    for (const auto& [text, kind] : kTags)
        if (name == text)
            return kind;
    return std::nullopt;
}

std::string_view WithoutDotSlash(std::string_view name)
{
    if (name.starts_with("./") || name.starts_with(".\\"))
        name.remove_prefix(2);
    return name;
}

// Builds the result for every format. The digest must have exactly the length of its kind and is
// stored in lower case, so digests can be compared as plain strings. The name is copied, so the
// caller's text need not outlive the call.
std::optional<ChecksumLine> Checksum(std::string_view name, HashKind kind, std::string_view digest)
{
    name = WithoutDotSlash(name);
    if (name.empty() || digest.size() != DigestLength(kind) || !AllHex(digest))
        return std::nullopt;
    return ChecksumLine{std::string(name), kind, LowerAscii(digest), std::nullopt};
}

// "SHA256 (name) = hash"
std::optional<ChecksumLine> BsdTag(std::string_view line)
{
    // The first " (" and the last ") = " are taken, so a name may itself contain either. In "MD5
    // (a) = " followed by the digest, open is 3 and close is 6: the name is the one character at 5
    // and the digest starts at 10. Requiring close to be at least open + 2 keeps the length of the
    // name from wrapping below zero.
    const auto open = line.find(" (");
    const auto close = line.rfind(") = ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return std::nullopt;
    const auto kind = KindOfTag(line.substr(0, open));
    if (!kind)
        return std::nullopt;
    return Checksum(line.substr(open + 2, close - open - 2), *kind, line.substr(close + 4));
}

// GNU style writes a name with a line break or backslash escaped, and marks
// the line with a leading backslash.
std::string Unescaped(std::string_view name)
{
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // An escaped n becomes a line break and any other escaped character stands for itself; a
        // lone backslash at the very end is kept.
        if (name[i] == '\\' && i + 1 < name.size()) {
            ++i;
            text += name[i] == 'n' ? '\n' : name[i];
        } else {
            text += name[i];
        }
    }
    return text;
}

// "hash  name", "hash *name" or "hash name"
std::optional<ChecksumLine> GnuStyle(std::string_view line)
{
    const bool escaped = line.starts_with('\\');
    if (escaped)
        line.remove_prefix(1);
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    // The position of the first space is the length of the digest, so a space at 32 means MD5 and
    // one at 64 means SHA-256.
    const auto kind = KindOfLength(space);
    if (!kind)
        return std::nullopt;
    std::string_view name = line.substr(space + 1);
    // Only one mark is removed; any further leading space or asterisk belongs to the name.
    if (name.starts_with(' ') || name.starts_with('*'))
        name.remove_prefix(1);
    if (escaped) {
        const std::string unescaped = Unescaped(name);
        return Checksum(unescaped, *kind, line.substr(0, space));
    }
    return Checksum(name, *kind, line.substr(0, space));
}

// "name crc32"; the name may hold spaces.
std::optional<ChecksumLine> SfvLine(std::string_view line)
{
    // The last blank separates the checksum, so "my file.bin 1A2B3C4D" gives the name "my
    // file.bin" and the digest "1a2b3c4d".
    const auto space = line.find_last_of(" \t");
    if (space == std::string_view::npos)
        return std::nullopt;
    std::string_view name = line.substr(0, space);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.remove_suffix(1);
    return Checksum(name, HashKind::Crc32, line.substr(space + 1));
}

// The .crc file: one file described by "key=value" lines.
struct CrcRecord {
    std::optional<std::string> name;
    std::optional<std::string> crc;
    std::optional<std::uint64_t> size;
    // Set when the value of the last size line was not a plain number that fits; Line then leaves
    // the size out instead of giving 0.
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
            // The whole value must be used up: "12 KB" parses as 12 but stops at the blank, and so
            // counts as unreadable.
            sizeUnreadable = error != std::errc{} || end != value.data() + value.size();
            size = number;
        } else {
            return false;
        }
        return true;
    }

    // Needs both a name and a checksum, in whichever order their lines came; a repeated key has
    // overwritten the earlier value.
    std::optional<ChecksumLine> Line() const
    {
        if (!name || !crc)
            return std::nullopt;
        auto line = Checksum(*name, HashKind::Crc32, *crc);
        if (line && !sizeUnreadable)
            line->size = size;
        return line;
    }
};

} // namespace

std::vector<ChecksumLine> ParseChecksumText(std::string_view text)
{
    // A UTF-8 byte order mark would otherwise become part of the first name, digest or key.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<ChecksumLine> lines;
    CrcRecord record;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed takes all the text that is left, which also ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with(';') || line.starts_with('#') || record.Take(line))
            continue;
        // SFV has to come last, because its rule is the loosest. "CRC32 (name) = 1a2b3c4d" would
        // also pass as SFV, with "CRC32 (name) =" as the name, and so would a GNU line whose file
        // name ends in a blank and eight hex digits.
        auto parsed = BsdTag(line);
        if (!parsed)
            parsed = GnuStyle(line);
        if (!parsed)
            parsed = SfvLine(line);
        if (parsed)
            lines.push_back(std::move(*parsed));
    }
    // The record is complete only once all lines are read, so its entry follows the others
    // wherever its keys stood.
    if (auto crcLine = record.Line())
        lines.push_back(std::move(*crcLine));
    return lines;
}

const char* HashName(platform::HashKind kind)
{
    switch (kind) {
    case HashKind::Crc32:
        return "CRC-32";
    case HashKind::Md5:
        return "MD5";
    case HashKind::Sha1:
        return "SHA-1";
    case HashKind::Sha256:
        return "SHA-256";
    case HashKind::Sha512:
        return "SHA-512";
    }
    return "";
}

} // namespace tess
