// The recovery-set reader: the input is the files of one set, the index
// first, apart at each "<next file>". Reading them never fails, never asks
// for a byte past a file's end, and reports only files that a packet whose
// own MD5 matches describes, each with a name. An independent look at every
// offset of every file finds those packets (the reader looks for the next
// packet at any offset past damage). The seeds in
// corpus/fuzz_par2/ are a set made by par2 (`par2 create -s64 -c2 -n1` of
// two small files): whole, with a byte of a description in the index
// flipped, its volume alone, and with a Unicode name packet added to the
// index.
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "checks/Par2File.h"
#include "fake/FakePlatform.h"
#include "platform/Utf.h"

using namespace tess;

namespace {

constexpr std::string_view kSeparator = "<next file>";

// The fuzzer runs on little-endian machines, as the format is written.
std::uint64_t LittleEndian(std::string_view bytes, std::size_t count)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data(), count);
    return value;
}

std::string Hex(std::string_view bytes)
{
    std::string hex;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

// What a packet whose MD5 matches says of a file.
struct Described {
    std::string md5;
    std::uint64_t length;
    std::string name; // 8-bit, up to its first NUL
};

// Every packet at every offset whose length fits and whose MD5
// matches: the descriptions, and the Unicode names, by set id and file id.
struct Valid {
    std::multimap<std::string, Described> descriptions;
    std::multimap<std::string, std::string> unicodeNames;
};

void FindValidPackets(std::string_view file, const Md5Function& md5, Valid& valid)
{
    for (std::size_t at = 0; at + 64 <= file.size(); ++at) {
        const std::string_view header = file.substr(at, 64);
        const std::uint64_t length = LittleEndian(header.substr(8), 8);
        if (header.substr(0, 8) != std::string_view("PAR2\0PKT", 8) || length < 64 || length > file.size() - at)
            continue;
        const std::string_view packet = file.substr(at, static_cast<std::size_t>(length));
        if (md5(packet.substr(32)) != Hex(packet.substr(16, 16)))
            continue;
        const std::string_view type = packet.substr(48, 16);
        const std::string_view body = packet.substr(64);
        if (body.size() < 16)
            continue;
        const std::string key = std::string(packet.substr(32, 16)) + std::string(body.substr(0, 16));
        if (type == std::string_view("PAR 2.0\0FileDesc", 16) && body.size() >= 56) {
            const std::string_view name = body.substr(56);
            valid.descriptions.emplace(key, Described{Hex(body.substr(16, 16)), LittleEndian(body.substr(48), 8),
                                                      std::string(name.substr(0, name.find('\0')))});
        } else if (type == std::string_view("PAR 2.0\0UniFileN", 16)) {
            std::u16string name;
            for (std::size_t i = 16; i + 1 < body.size() && LittleEndian(body.substr(i), 2) != 0; i += 2)
                name += static_cast<char16_t>(LittleEndian(body.substr(i), 2));
            if (const auto utf8 = platform::EncodeUtf8(name))
                valid.unicodeNames.emplace(key, *utf8);
        }
    }
}

// The line is what a valid description says, under its own name or a valid
// Unicode name of the same file.
bool Vouched(const ChecksumLine& line, const Valid& valid)
{
    for (const auto& [key, described] : valid.descriptions) {
        if (described.md5 != line.digest || described.length != line.size)
            continue;
        if (described.name == line.name)
            return true;
        const auto [from, to] = valid.unicodeNames.equal_range(key);
        for (auto name = from; name != to; ++name)
            if (name->second == line.name)
                return true;
    }
    return false;
}

void CheckLine(const ChecksumLine& line, const Valid& valid)
{
    FUZZ_CHECK(!line.name.empty());
    FUZZ_CHECK(line.kind == platform::HashKind::Md5);
    FUZZ_CHECK(line.digest.size() == 32);
    FUZZ_CHECK(line.size.has_value());
    FUZZ_CHECK(Vouched(line, valid));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fake::FakeFileSystem files;
    static fake::FakeChecks checks(files);
    const Md5Function md5 = [](std::string_view bytes) { return checks.HashBytes(platform::HashKind::Md5, bytes); };

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> set;
    for (std::size_t from = 0;;) {
        const std::size_t to = input.find(kSeparator, from);
        set.push_back(input.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
        if (to == std::string_view::npos)
            break;
        from = to + kSeparator.size();
    }
    Valid valid;
    for (const std::string_view file : set)
        FindValidPackets(file, md5, valid);

    Par2Set reader(md5);
    for (std::size_t i = 0; i < set.size() && (i == 0 || !reader.Complete()); ++i) {
        const std::string_view file = set[i];
        const ReadAtFunction readAt = [file](std::uint64_t offset, void* buffer, std::uint32_t count) -> std::int64_t {
            FUZZ_CHECK(offset <= file.size() && count <= file.size() - offset);
            std::memcpy(buffer, file.data() + offset, count);
            return count;
        };
        reader.Read(file.size(), readAt, static_cast<int>(i), i == 0);
    }
    for (const Par2Set::File& described : reader.Files()) {
        CheckLine(described.line, valid);
        FUZZ_CHECK(described.file >= 0 && static_cast<std::size_t>(described.file) < set.size());
    }

    // The index alone, as one file in memory.
    Valid index;
    FindValidPackets(set[0], md5, index);
    for (const ChecksumLine& line : ParsePar2(set[0], md5))
        CheckLine(line, index);
    return 0;
}
