// What the POSIX checks make of a volume's statvfs and statfs answers: FAT
// from the file system's type, the free space from its blocks, and the
// folder they ask about for an output name.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/PosixChecks.h"
#include "volumes/RecordedVolumes.h"

namespace tess {
namespace {

constexpr auto kFat = platform::FileSystemKind::Fat;
constexpr auto kOther = platform::FileSystemKind::Other;

struct VolumeCase {
    const char* name;
    std::optional<struct statvfs> space; // none: statvfs fails
    std::optional<struct statfs> system; // none: statfs fails
    std::optional<std::uint64_t> freeBytes;
    platform::FileSystemKind fileSystem;
};

struct statfs OfType(long type)
{
    struct statfs answer = volumes::VfatStatFs();
    answer.f_type = type;
    return answer;
}

struct statvfs WithBlocks(unsigned long blocks, unsigned long available, unsigned long fragment)
{
    struct statvfs answer = volumes::VfatStatVfs();
    answer.f_blocks = blocks;
    answer.f_bavail = available;
    answer.f_frsize = fragment;
    return answer;
}

class PosixVolumeTest : public testing::TestWithParam<VolumeCase> {};

TEST_P(PosixVolumeTest, ReadsTheAnswers)
{
    const VolumeCase& c = GetParam();
    posix::VolumeCalls calls;
    calls.statVfs = [&](const char*, struct statvfs* space) {
        if (!c.space) {
            errno = ENOSYS;
            return -1;
        }
        *space = *c.space;
        return 0;
    };
    calls.statFs = [&](const char*, struct statfs* system) {
        if (!c.system) {
            errno = ENOSYS;
            return -1;
        }
        *system = *c.system;
        return 0;
    };
    posix::PosixChecks checks(calls);
    const platform::VolumeFacts facts = checks.VolumeOf(u"/media/stick/out.bin");
    EXPECT_EQ(facts.freeBytes, c.freeBytes);
    EXPECT_EQ(facts.fileSystem, c.fileSystem);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PosixVolumeTest,
    testing::Values(VolumeCase{"vfat", volumes::VfatStatVfs(), volumes::VfatStatFs(), 129'021ull * 512, kFat},
                    // The free space is in fragments, not blocks: 4 KiB blocks of 1 KiB fragments.
                    VolumeCase{"ext4", WithBlocks(1000, 10, 1024), OfType(0xEF53), 10'240, kOther},
                    // Beyond 4 GiB of free space the product must not wrap.
                    VolumeCase{"large", WithBlocks(1ul << 40, 1ul << 33, 4096), OfType(0xEF53), (1ull << 33) * 4096,
                               kOther},
                    // FUSE without statfs answers with no blocks at all: no free space known.
                    VolumeCase{"no size", WithBlocks(0, 0, 4096), OfType(0x65735546), std::nullopt, kOther},
                    VolumeCase{"statfs fails", volumes::VfatStatVfs(), std::nullopt, 129'021ull * 512, kOther},
                    VolumeCase{"statvfs fails", std::nullopt, volumes::VfatStatFs(), std::nullopt, kFat},
                    VolumeCase{"both fail", std::nullopt, std::nullopt, std::nullopt, kOther}),
    [](const testing::TestParamInfo<VolumeCase>& param) {
        std::string name = param.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The calls are asked about the folder that would hold the output.
TEST(PosixVolumeFolderTest, AsksAboutTheOutputsFolder)
{
    const struct {
        const char16_t* output;
        const char* folder;
    } cases[] = {
        {u"/media/stick/out.bin", "/media/stick/"},
        {u"/out.bin", "/"},
        {u"out.bin", "./"},
        {u"/media/st\u00fcck/out.bin", "/media/st\xc3\xbc"
                                       "ck/"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        posix::VolumeCalls calls;
        calls.statVfs = [&](const char* folder, struct statvfs*) {
            asked.emplace_back(folder);
            return -1;
        };
        calls.statFs = [&](const char* folder, struct statfs*) {
            asked.emplace_back(folder);
            return -1;
        };
        posix::PosixChecks(calls).VolumeOf(c.output);
        EXPECT_EQ(asked, (std::vector<std::string>{c.folder, c.folder})) << c.folder;
    }
}

} // namespace
} // namespace tess
