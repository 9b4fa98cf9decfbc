#include "platform/kit/TemporaryName.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace tess::platform {

namespace {

// Room left for the dot and the random part within the 255 bytes that most
// file systems allow a name.
constexpr std::size_t kLeafRoom = 200;

std::uint64_t RandomPart()
{
    static std::mutex guard;
    static std::mt19937_64 generator{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(guard);
    return generator();
}

// Cuts at a character's first byte, so that a UTF-8 leaf stays valid.
std::string Shortened(const std::string& leaf)
{
    if (leaf.size() <= kLeafRoom)
        return leaf;
    std::size_t end = kLeafRoom;
    while (end > 0 && (static_cast<unsigned char>(leaf[end]) & 0xC0) == 0x80)
        --end;
    return leaf.substr(0, end);
}

} // namespace

std::string TemporaryLeaf(const std::string& leaf)
{
    char random[24];
    std::snprintf(random, sizeof random, ".%016llx.tmp", static_cast<unsigned long long>(RandomPart()));
    return "." + Shortened(leaf) + random;
}

} // namespace tess::platform
