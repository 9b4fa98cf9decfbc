// Every multiply-add path against the product of each word on its own, on
// random data of lengths around each path's step. A path this processor
// cannot run is skipped.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "repair/BlockMultiply.h"
#include "repair/Galois16.h"

namespace tess::repair {
namespace {

class BlockMultiplyTest : public testing::TestWithParam<MultiplyPath> {};

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST_P(BlockMultiplyTest, AddsTheProductOfEveryWord)
{
    const MultiplyPath path = GetParam();
    if (!PathAvailable(path))
        GTEST_SKIP() << "this processor has no " << PathName(path);
    std::mt19937 random(7);
    std::vector<std::uint16_t> factors = {0, 1, 2, 3, 0x8000, 0xFFFF, 0x100B};
    for (int i = 0; i < 12; ++i)
        factors.push_back(static_cast<std::uint16_t>(random()));
    // Lengths about each step (32, 64, 128 bytes) and the tables' threshold,
    // and past them every even length modulo 64 (each tail the widest step
    // leaves), at offsets that leave the blocks unaligned.
    std::vector<std::size_t> lengths = {0,   2,   30,  32,  34,  62,  64,  66,   126,
                                        128, 130, 254, 256, 510, 512, 514, 1000, 65542};
    for (std::size_t tail = 0; tail < 64; tail += 2)
        lengths.push_back(4096 + tail);
    for (const std::uint16_t factor : factors) {
        const Factor prepared = MakeFactor(factor);
        for (const std::size_t length : lengths) {
            for (const std::size_t offset : {0, 1, 6}) {
                const std::vector<std::uint8_t> src = RandomBytes(random, length + offset);
                std::vector<std::uint8_t> dst = RandomBytes(random, length + offset + 2);
                std::vector<std::uint8_t> expected = dst;
                for (std::size_t i = 0; i + 1 < length; i += 2) {
                    const auto word = static_cast<std::uint16_t>(src[offset + i] | src[offset + i + 1] << 8);
                    const std::uint16_t product = gf16::Multiply(factor, word);
                    expected[offset + i] ^= static_cast<std::uint8_t>(product);
                    expected[offset + i + 1] ^= static_cast<std::uint8_t>(product >> 8);
                }
                MultiplyAdd(path, prepared, src.data() + offset, dst.data() + offset, length);
                ASSERT_EQ(dst, expected) << PathName(path) << " factor " << factor << " length " << length << " offset "
                                         << offset;
            }
        }
    }
}

TEST_P(BlockMultiplyTest, WorksInPlace)
{
    const MultiplyPath path = GetParam();
    if (!PathAvailable(path))
        GTEST_SKIP() << "this processor has no " << PathName(path);
    // dst ^= c * dst leaves (c + 1) * dst.
    std::mt19937 random(3);
    std::vector<std::uint8_t> block = RandomBytes(random, 4096);
    std::vector<std::uint8_t> expected = block;
    const std::uint16_t factor = 0x5A5A;
    for (std::size_t i = 0; i < expected.size(); i += 2) {
        const auto word = static_cast<std::uint16_t>(expected[i] | expected[i + 1] << 8);
        const std::uint16_t product = gf16::Multiply(factor ^ 1, word);
        expected[i] = static_cast<std::uint8_t>(product);
        expected[i + 1] = static_cast<std::uint8_t>(product >> 8);
    }
    MultiplyAdd(path, MakeFactor(factor), block.data(), block.data(), block.size());
    EXPECT_EQ(block, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, BlockMultiplyTest, testing::ValuesIn(AllPaths()),
                         [](const testing::TestParamInfo<MultiplyPath>& param) { return PathName(param.param); });

TEST(BlockMultiply, TheFastestPathIsOneThatRunsHere)
{
    EXPECT_TRUE(PathAvailable(FastestPath()));
    EXPECT_TRUE(PathAvailable(MultiplyPath::Portable));
}

} // namespace
} // namespace tess::repair
