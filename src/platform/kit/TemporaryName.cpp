#include "platform/kit/TemporaryName.h"

#include <mutex>
#include <random>

namespace tess::platform {

namespace {

// Room left for the dot and the random part within the 255 bytes that most
// file systems allow a name.
constexpr std::size_t kLeafRoom = 200;
constexpr std::size_t kRandomDigits = 16;
constexpr char kSuffix[] = ".tmp";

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
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint64_t random = RandomPart();
    std::string name = ".";
    name += Shortened(leaf);
    name += '.';
    for (int shift = 60; shift >= 0; shift -= 4)
        name += kDigits[(random >> shift) & 0xF];
    name += kSuffix;
    return name;
}

bool IsTemporaryLeaf(const std::string& leaf)
{
    // "." NAME "." 16 hex digits ".tmp", NAME not empty.
    constexpr std::size_t kTail = 1 + kRandomDigits + sizeof kSuffix - 1;
    if (leaf.size() < 2 + kTail || leaf.front() != '.' || !leaf.ends_with(kSuffix))
        return false;
    const std::size_t dot = leaf.size() - kTail;
    if (leaf[dot] != '.')
        return false;
    for (std::size_t i = dot + 1; i < dot + 1 + kRandomDigits; ++i)
        if (!((leaf[i] >= '0' && leaf[i] <= '9') || (leaf[i] >= 'a' && leaf[i] <= 'f')))
            return false;
    return true;
}

} // namespace tess::platform
