// Shared pieces of the fuzz targets: turning the fuzzer's bytes into the
// program's kinds of input, and a check that stops the run with a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform.h"

// Stops the run so that the fuzzer keeps the input that broke the rule.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace tess::fuzz {

// The bytes as UTF-16 units, two bytes each (an odd last byte is dropped).
// Line breaks and NUL then turn up as often as any other unit would.
inline WideString WideUnits(const std::uint8_t* data, std::size_t size)
{
    WideString text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    return text;
}

// Reads the fuzzer's bytes from the front, a value at a time; zeros once
// they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template <typename T> T Take()
    {
        T value{};
        const std::size_t n = std::min(sizeof value, m_size);
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

} // namespace tess::fuzz
