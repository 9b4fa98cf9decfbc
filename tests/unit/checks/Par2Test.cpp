// Recovery sets read as their format demands: every packet checked against
// its own MD5, a damaged one taken from another file of the set, the volumes
// read only while something is missing, and recovery files told by the
// format's own names. The packets are made here with real MD5s.
#include <gtest/gtest.h>

#include <cstring>

#include "checks/ChecksumCatalog.h"
#include "checks/Par2File.h"
#include "fake/FakePlatform.h"

namespace tess {
namespace {

using fake::Utf8;
using fake::Wide;

constexpr std::string_view kMainType{"PAR 2.0\0Main\0\0\0\0", 16};
constexpr std::string_view kDescriptionType{"PAR 2.0\0FileDesc", 16};
constexpr std::string_view kUnicodeType{"PAR 2.0\0UniFileN", 16};
constexpr std::string_view kSliceType{"PAR 2.0\0RecvSlic", 16};
constexpr std::string_view kCreatorType{"PAR 2.0\0Creator\0", 16};

std::string LittleEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

// The packets of one recovery set, made as the format lays them out.
class SetMaker {
public:
    SetMaker(platform::CheckCalls& checks, std::vector<std::pair<std::string, std::string>> files,
             std::uint64_t sliceSize = 64)
        : m_checks(checks), m_files(std::move(files)), m_sliceSize(sliceSize)
    {
        mainBody = LittleEndian(sliceSize, 8) + LittleEndian(m_files.size(), 4);
        for (const auto& file : m_files)
            mainBody += Id(file.first);
        setId = Raw(mainBody);
        main = Packet(setId, kMainType, mainBody);
    }
    std::string Md5Hex(std::string_view bytes) { return *m_checks.HashBytes(platform::HashKind::Md5, bytes); }
    std::string Raw(std::string_view bytes)
    {
        const std::string hex = Md5Hex(bytes);
        std::string raw;
        for (std::size_t i = 0; i < hex.size(); i += 2)
            raw += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return raw;
    }
    // The file id: any 16 bytes that tell the files apart.
    std::string Id(const std::string& name) { return Raw("id " + name); }
    std::string Packet(const std::string& set, std::string_view type, std::string body)
    {
        body.resize((body.size() + 3) / 4 * 4, '\0');
        const std::string hashed = set + std::string(type) + body;
        return std::string("PAR2\0PKT", 8) + LittleEndian(32 + hashed.size(), 8) + Raw(hashed) + hashed;
    }
    // The description of the i-th file; `name` in place of its own.
    std::string Description(std::size_t i, std::optional<std::string> name = std::nullopt)
    {
        const auto& [own, bytes] = m_files[i];
        return Packet(setId, kDescriptionType,
                      Id(own) + Raw(bytes) + Raw(bytes.substr(0, 16384)) + LittleEndian(bytes.size(), 8) +
                          name.value_or(own));
    }
    std::string Descriptions()
    {
        std::string all;
        for (std::size_t i = 0; i < m_files.size(); ++i)
            all += Description(i);
        return all;
    }
    std::string UnicodeName(std::size_t i, const std::u16string& name)
    {
        std::string body = Id(m_files[i].first);
        for (const char16_t unit : name)
            body += LittleEndian(unit, 2);
        return Packet(setId, kUnicodeType, body);
    }
    std::string Slice(std::uint32_t exponent, char fill = 's')
    {
        return Packet(setId, kSliceType, LittleEndian(exponent, 4) + std::string(m_sliceSize, fill));
    }
    std::string Creator() { return Packet(setId, kCreatorType, "made by the tests"); }
    // What a volume holds: slices, and between them the main and every
    // description again.
    std::string Volume(std::uint32_t slices)
    {
        std::string volume;
        for (std::uint32_t i = 0; i < slices; ++i)
            volume += Slice(i) + (i == slices / 2 ? main + Descriptions() : "");
        return volume + Creator();
    }

    std::string mainBody;
    std::string setId; // the MD5 of the main packet's body
    std::string main;

private:
    platform::CheckCalls& m_checks;
    std::vector<std::pair<std::string, std::string>> m_files;
    std::uint64_t m_sliceSize;
};

// The byte at `at` turned into another.
std::string Flipped(std::string bytes, std::size_t at)
{
    bytes.at(at) = static_cast<char>(bytes[at] ^ 0x5a);
    return bytes;
}

// The offset of the body of the first packet of `type` in `bytes`.
std::size_t BodyOf(const std::string& bytes, std::string_view type)
{
    const auto at = bytes.find(type);
    EXPECT_NE(at, std::string::npos);
    return at + type.size();
}

class Par2Test : public ::testing::Test {
protected:
    Par2Test() : checks(files), set(checks, {{"p.001", "the first part"}, {"p.002", "the second"}, {"p.003", "3"}})
    {
        files.AddFile(u"/in").kind = platform::FileKind::Directory;
        files.AddFile(u"/in/p.001", "the first part");
        files.AddFile(u"/in/p.002", "the second");
        files.AddFile(u"/in/p.003", "3");
    }
    Md5Function Md5()
    {
        return [this](std::string_view bytes) { return checks.HashBytes(platform::HashKind::Md5, bytes); };
    }
    // The catalog as "leaf of the checksum file: name digest", one a line.
    std::vector<std::string> Catalog()
    {
        const auto catalog = ReadChecksumCatalog(files, checks, {u"/in/p.001"});
        EXPECT_EQ(files.OpenHandles(), 0);
        std::vector<std::string> lines;
        for (const auto& entry : catalog.entries) {
            EXPECT_EQ(entry.kind, platform::HashKind::Md5);
            lines.push_back(Utf8(entry.file.substr(4)) + ": " + Utf8(entry.name) + " " + entry.digest + " " +
                            std::to_string(entry.size.value_or(0)));
        }
        return lines;
    }
    // The catalog line of a part as its real bytes give it.
    std::string Line(const std::string& file, const std::string& part)
    {
        const std::string bytes = files.Contents(Wide("/in/" + part));
        return file + ": " + part + " " + set.Md5Hex(bytes) + " " + std::to_string(bytes.size());
    }
    std::vector<std::string> Lines(const std::string& file)
    {
        return {Line(file, "p.001"), Line(file, "p.002"), Line(file, "p.003")};
    }

    fake::FakeFileSystem files;
    fake::FakeChecks checks;
    SetMaker set;
};

TEST(Par2Names, TheFormatsOwnNamesTellIndexesFromVolumes)
{
    const struct {
        const char16_t* name;
        bool recovery;
        const char16_t* set;
        bool volume;
        std::uint64_t slices;
    } cases[] = {
        {u"p.par2", true, u"p", false, 0},
        {u"p.PAR2", true, u"p", false, 0},
        {u"p.vol00+01.par2", true, u"p", true, 1},
        {u"p.VOL127+128.Par2", true, u"p", true, 128},
        {u"p.vol0+2.par2", true, u"p", true, 2},
        {u"Now.Music.Vol.45.par2", true, u"Now.Music.Vol.45", false, 0},
        {u"Now.Music.Vol.45.vol03+04.par2", true, u"Now.Music.Vol.45", true, 4},
        {u"p.vol.par2", true, u"p.vol", false, 0},
        {u"p.vol00+.par2", true, u"p.vol00+", false, 0},
        {u"p.vol+01.par2", true, u"p.vol+01", false, 0},
        {u"p.vol00-01.par2", true, u"p.vol00-01", false, 0},
        {u"p.vol0a+01.par2", true, u"p.vol0a+01", false, 0},
        {u"p.volume00+01.par2", true, u"p.volume00+01", false, 0},
        {u"p.vol00+99999999999999999999999.par2", true, u"p", true, UINT64_MAX},
        {u"p.par2.001", false, u"", false, 0},
        {u".par2", false, u"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        const auto name = ReadRecoveryFileName(c.name);
        ASSERT_EQ(name.has_value(), c.recovery);
        if (name) {
            EXPECT_EQ(name->set, c.set);
            EXPECT_EQ(name->volume, c.volume);
            EXPECT_EQ(name->slices, c.slices);
        }
    }
}

// One file's packets in memory: each file once in the main packet's order,
// only packets whose MD5 matches, only of the main packet's set.
TEST_F(Par2Test, ReadsOnlyPacketsWhoseMd5Matches)
{
    const std::string descriptions = set.Descriptions();
    const std::string first = set.Description(0);
    SetMaker other(checks, {{"p.001", "another set's part"}});
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {"an index", set.main + set.Creator() + descriptions, {"p.001", "p.002", "p.003"}},
        {"the packets again, as volumes repeat them",
         set.main + descriptions + set.main + descriptions,
         {"p.001", "p.002", "p.003"}},
        {"in the main packet's order",
         set.Description(2) + set.main + set.Description(1) + first,
         {"p.001", "p.002", "p.003"}},
        {"a byte of a description's MD5 flipped", set.main + Flipped(first, 64 + 20) + set.Description(1), {"p.002"}},
        {"a byte of the packet MD5 flipped", set.main + Flipped(first, 20) + set.Description(1), {"p.002"}},
        {"a flipped set id", set.main + Flipped(first, 40) + set.Description(1), {"p.002"}},
        {"a torn packet, then the rest", set.main + first.substr(0, 70) + "xx" + set.Description(1), {"p.002"}},
        {"bytes inserted off the 4-byte grid", set.main + "xyz" + first + set.Description(1), {"p.001", "p.002"}},
        {"a packet cut short at the end", set.main + first.substr(0, first.size() - 4), {}},
        {"another set's description", set.main + other.Description(0) + set.Description(1), {"p.002"}},
        {"no main packet: the set of the first description",
         first + other.Description(0) + set.Description(2),
         {"p.001", "p.003"}},
        {"a main packet whose set id is not its body's MD5",
         set.Packet(std::string(16, 'S'), kMainType, set.mainBody) + first,
         {"p.001"}},
        {"a nameless description", set.main + set.Description(0, std::string(8, '\0')), {}},
        {"nothing of the format", std::string(400, 'x'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (const ChecksumLine& line : ParsePar2(c.bytes, Md5()))
            names.push_back(line.name);
        EXPECT_EQ(names, c.names);
    }
    const auto lines = ParsePar2(set.main + descriptions, Md5());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].kind, platform::HashKind::Md5);
    EXPECT_EQ(lines[0].digest, set.Md5Hex("the first part"));
    EXPECT_EQ(lines[0].size, 14u);
    EXPECT_TRUE(ParsePar2(set.main + descriptions, [](std::string_view) { return std::nullopt; }).empty())
        << "a packet whose MD5 cannot be computed is not trusted";
}

// A Unicode name is taken over the 8-bit one of the same file id, whatever
// their order; one that is no UTF-16 is not.
TEST_F(Par2Test, UnicodeNamesComeFirst)
{
    const std::string eight = set.Description(0, "p\xe4.001");
    const struct {
        const char* what;
        std::string bytes;
        std::string name;
    } cases[] = {
        {"after the description", set.main + eight + set.UnicodeName(0, u"p\u00e4.001"), "p\u00e4.001"},
        {"before it", set.main + set.UnicodeName(0, u"\u65e5\u672c.001") + eight, "\u65e5\u672c.001"},
        {"a lone surrogate", set.main + eight + set.UnicodeName(0, u"p\xD800.001"), "p\xe4.001"},
        {"damaged", set.main + eight + Flipped(set.UnicodeName(0, u"p\u00e4.001"), 82), "p\xe4.001"},
        {"of another file", set.main + eight + set.UnicodeName(1, u"other"), "p\xe4.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = ParsePar2(c.bytes, Md5());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].name, c.name);
    }
}

// The folder's recovery files as the catalog reads them: the index first,
// the volumes only while a packet is missing, and each entry naming the
// index where there is one.
TEST_F(Par2Test, TakesWhatTheIndexLacksFromTheVolumes)
{
    const std::string index = set.main + set.Descriptions() + set.Creator();
    const std::string volume = set.Volume(6);
    const std::size_t secondDescription = index.find(set.Description(1));
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> recovery;
        std::vector<std::string> lines;
        int opens; // of recovery files
    } cases[] = {
        {"a whole index: no volume is read", {{"p.par2", index}, {"p.vol0+6.par2", volume}}, Lines("p.par2"), 1},
        {"a flipped byte in a description of the index",
         {{"p.par2", Flipped(index, secondDescription + 64 + 20)}, {"p.vol0+6.par2", volume}},
         Lines("p.par2"),
         2},
        {"a damaged main packet in the index",
         {{"p.par2", Flipped(index, 70)}, {"p.vol0+6.par2", volume}},
         Lines("p.par2"),
         2},
        {"an index named like an album", {{"Now.Music.Vol.45.par2", index}}, Lines("Now.Music.Vol.45.par2"), 1},
        {"an album's index and its volume",
         {{"Now.Music.Vol.45.par2", Flipped(index, secondDescription + 64 + 20)},
          {"Now.Music.Vol.45.vol0+6.par2", volume}},
         Lines("Now.Music.Vol.45.par2"),
         2},
        {"no index: the volumes", {{"p.vol0+6.par2", volume}}, Lines("p.vol0+6.par2"), 1},
        {"no index: the smallest volume first",
         {{"p.vol6+12.par2", set.Volume(12)}, {"p.vol0+6.par2", volume}},
         Lines("p.vol0+6.par2"),
         1},
        {"no index, a damaged volume",
         {{"p.vol0+6.par2", Flipped(volume, BodyOf(volume, kDescriptionType) + 20)},
          {"p.vol6+12.par2", set.Volume(12)}},
         {Line("p.vol6+12.par2", "p.001"), Line("p.vol0+6.par2", "p.002"), Line("p.vol0+6.par2", "p.003")},
         2},
        {"a damaged description, no copy",
         {{"p.par2", Flipped(index, secondDescription + 64 + 20)}},
         {Line("p.par2", "p.001"), Line("p.par2", "p.003")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, bytes] : c.recovery)
            files.AddFile(Wide("/in/" + name), bytes);
        files.inputOpens = 0;
        EXPECT_EQ(Catalog(), c.lines);
        EXPECT_EQ(files.inputOpens, c.opens);
        for (const auto& [name, bytes] : c.recovery)
            files.Remove(Wide("/in/" + name));
    }
}

// A name packet seen damaged in the index sends the reader to the volumes
// for its copy.
TEST_F(Par2Test, LooksForTheCopyOfADamagedNamePacket)
{
    const std::string unicode = set.UnicodeName(0, u"p.001");
    files.AddFile(u"/in/p.par2", set.main + set.Description(0, "P.001") + set.Description(1) + set.Description(2) +
                                     Flipped(unicode, 82));
    files.AddFile(u"/in/p.vol0+6.par2", set.Slice(0) + unicode + set.Slice(1));
    files.inputOpens = 0;
    EXPECT_EQ(Catalog(), Lines("p.par2"));
    EXPECT_EQ(files.inputOpens, 2);
}

// The bodies of recovery slices are passed over: a volume of large slices
// is read in small pieces around its packet headers.
TEST_F(Par2Test, PassesOverTheSlicesOfAVolume)
{
    SetMaker large(checks, {{"p.001", "the first part"}, {"p.002", "the second"}, {"p.003", "3"}}, 1 << 20);
    const std::string volume = large.Volume(8);
    files.AddFile(u"/in/p.vol0+8.par2", volume);
    files.readAtRequests.clear();
    EXPECT_EQ(Catalog(), Lines("p.vol0+8.par2"));
    std::uint64_t asked = 0;
    for (const auto& [offset, count] : files.readAtRequests)
        asked += count;
    EXPECT_LT(asked, volume.size() / 8) << "of " << volume.size();
}

// Lengths and counts that would have the reader allocate or jump without
// end: none is trusted beyond the bytes there are and the format's bounds.
TEST_F(Par2Test, HostileLengthsAndCountsAreBounded)
{
    const std::string descriptions = set.Descriptions();
    // A header of each length in place of a real packet's.
    const auto withLength = [](std::string packet, std::uint64_t length) {
        packet.replace(8, 8, LittleEndian(length, 8));
        return packet;
    };
    // A main packet whose MD5s are right but whose count of files is not.
    const auto mainOf = [&](std::uint64_t sliceSize, std::uint32_t count, std::size_t ids) {
        std::string body = LittleEndian(sliceSize, 8) + LittleEndian(count, 4);
        for (std::size_t i = 0; i < ids; ++i)
            body += set.Id("p.00" + std::to_string(i + 1));
        return set.Packet(set.Raw(body), kMainType, body);
    };
    const struct {
        const char* what;
        std::string index;
        std::string volume;
        std::vector<std::string> lines;
    } cases[] = {
        {"a length of 2^63", withLength(set.main, 1ULL << 63) + set.main + descriptions, "", Lines("p.par2")},
        {"a length of 2^64 - 4", withLength(set.main, ~3ULL) + set.main + descriptions, "", Lines("p.par2")},
        {"a length past the end", set.main + withLength(set.Description(0), 1 << 20) + descriptions, "",
         Lines("p.par2")},
        {"a length not a multiple of 4", set.main + withLength(set.Description(0), 130) + descriptions, "",
         Lines("p.par2")},
        {"a length shorter than a header", set.main + withLength(set.Description(0), 60) + descriptions, "",
         Lines("p.par2")},
        {"a main packet claiming 2^32 - 1 files", mainOf(64, 0xFFFFFFFF, 3) + descriptions, set.Volume(2),
         Lines("p.par2")},
        {"a main packet of a slice size of 0", mainOf(0, 3, 3) + descriptions, set.Volume(2), Lines("p.par2")},
        {"a main packet of an odd slice size", mainOf(63, 3, 3) + descriptions, set.Volume(2), Lines("p.par2")},
        {"a slice whose length does not fit the slice size",
         set.main + withLength(set.Slice(0), set.Slice(0).size() + set.Description(0).size()) + descriptions, "",
         Lines("p.par2")},
        {"a length that runs into the next packet",
         set.main + withLength(set.Creator(), set.Creator().size() + 8) + descriptions, "", Lines("p.par2")},
        {"a slice of a length of 2^63 before the descriptions",
         set.main + withLength(set.Slice(0), 1ULL << 63) + descriptions, "", Lines("p.par2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files.AddFile(u"/in/p.par2", c.index);
        if (!c.volume.empty())
            files.AddFile(u"/in/p.vol0+2.par2", c.volume);
        EXPECT_EQ(Catalog(), c.lines);
        files.Remove(u"/in/p.par2");
        files.Remove(u"/in/p.vol0+2.par2");
    }
}

// Headers that overlap, each claiming a long packet (one to read and hash,
// one to pass over), cost a few times the file's size in reads and hashes,
// not their claims once for every header.
TEST_F(Par2Test, OverlappingClaimsCostBoundedWork)
{
    for (const std::string_view type : {kDescriptionType, kSliceType}) {
        SCOPED_TRACE(std::string(type.substr(8)));
        const std::uint64_t claim = type == kSliceType ? (512 << 10) + 32 : 60'000;
        const std::string header =
            std::string("PAR2\0PKT", 8) + LittleEndian(claim, 8) + std::string(32, 'x') + std::string(type);
        std::string file;
        while (file.size() < (1 << 20))
            file += header;
        std::uint64_t work = 0;
        Par2Set reader([&](std::string_view bytes) {
            work += bytes.size();
            return checks.HashBytes(platform::HashKind::Md5, bytes);
        });
        reader.Read(
            file.size(),
            [&](std::uint64_t offset, void* buffer, std::uint32_t count) -> std::int64_t {
                const std::size_t n = std::min<std::size_t>(count, file.size() - offset);
                std::memcpy(buffer, file.data() + offset, n);
                work += n;
                return static_cast<std::int64_t>(n);
            },
            0, true);
        EXPECT_TRUE(reader.Files().empty());
        EXPECT_LE(work, 4 * file.size() + (4 << 20));
    }
}

// A recovery file that cannot be read gives nothing, and stops nothing.
TEST_F(Par2Test, AFileThatCannotBeReadGivesNothing)
{
    files.AddFile(u"/in/p.par2", set.main + set.Descriptions());
    files.failReadFrom[u"/in/p.par2"] = 1;
    EXPECT_TRUE(Catalog().empty());
    files.failReadFrom.clear();
    files.AddFile(u"/in/p.vol0+6.par2", set.Volume(6));
    files.Find(u"/in/p.par2")->readable = false;
    EXPECT_EQ(Catalog(), Lines("p.par2"));
}

} // namespace
} // namespace tess
