// What every CheckCalls of the platform layer gives for bytes in memory and
// for a file hashed in pieces: the POSIX layer, the Win32 layer (under Wine)
// and the fake, whose digests are the system's own. Each test calls
// ExpectHashesOfBytes and ExpectHashesOfPieces with its checks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/CheckCalls.h"

namespace tess::contract {

// The digests of published test vectors, the same for bytes beyond the step
// a digest takes at once, and none for a kind the system cannot compute.
inline void ExpectHashesOfBytes(platform::CheckCalls& checks)
{
    using platform::HashKind;
    const std::string large((3 << 20) + 1, 'a');
    const struct {
        HashKind kind;
        std::string bytes;
        const char* digest;
    } cases[] = {
        {HashKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {HashKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {HashKind::Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {HashKind::Md5, large, "9aa778d728a1108a6e8457026db5a877"},
        {HashKind::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {HashKind::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {HashKind::Sha256, large, "2b98b70051781969f52a33c9cd0e8392bb7a634a92a3be4597b25e13feb41ee6"},
        {HashKind::Crc32, "123456789", "cbf43926"},
        {HashKind::Crc32, large, "369549e7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " of " + std::to_string(c.bytes.size()) + " bytes");
        EXPECT_EQ(checks.HashBytes(c.kind, c.bytes), std::optional<std::string>(c.digest));
    }
    for (int k = 0; k <= static_cast<int>(HashKind::Blake2b512); ++k) {
        const auto kind = static_cast<HashKind>(k);
        if (!checks.CanHash(kind)) {
            EXPECT_EQ(checks.HashBytes(kind, "abc"), std::nullopt) << k;
        }
    }
}

// A file hashed in consecutive pieces: each digest is its piece's, a piece
// may cross a read's boundary (1 MiB) or the point where the rest of a long
// file is read ahead (2 MiB), or be empty, and pieces that do not end where
// the file does give no digests; the same from the cache or from the device.
// `makeFile` makes a file of the bytes and gives its name.
inline void ExpectHashesOfPieces(platform::CheckCalls& checks,
                                 const std::function<WideString(const std::string&)>& makeFile)
{
    std::string bytes(2'500'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 5);
    const WideString name = makeFile(bytes);
    const struct {
        const char* what;
        std::vector<std::uint64_t> lengths;
        bool digests;
    } cases[] = {
        {"the whole file as one piece", {2'500'000}, true},
        {"pieces across the reads' boundaries, one empty", {1'000'000, 0, 1'100'000, 400'000}, true},
        {"an empty piece at the end", {2'500'000, 0}, true},
        {"pieces that end before the file", {1'000'000, 1'000'000}, false},
        {"pieces that go past the file", {2'000'000, 1'000'000}, false},
    };
    for (const auto source : {platform::HashSource::Any, platform::HashSource::Device})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (source == platform::HashSource::Device ? ", from the device" : ""));
            const auto run = checks.StartPiecesHash(name, platform::HashKind::Md5, c.lengths, source);
            platform::HashProgress progress = run->Poll();
            while (!progress.finished) {
                std::this_thread::yield();
                progress = run->Poll();
            }
            if (!c.digests) {
                EXPECT_EQ(progress.digests, std::nullopt);
                continue;
            }
            ASSERT_TRUE(progress.digests);
            ASSERT_EQ(progress.digests->size(), c.lengths.size());
            std::size_t at = 0;
            for (std::size_t i = 0; i < c.lengths.size(); ++i) {
                EXPECT_EQ((*progress.digests)[i],
                          checks.HashBytes(platform::HashKind::Md5, std::string_view(bytes).substr(at, c.lengths[i])))
                    << "piece " << i;
                at += c.lengths[i];
            }
        }
}

} // namespace tess::contract
