#include "filelist/NaturalOrder.h"

#include <cstddef>

namespace tess {

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The run of digits that starts at `pos`, without its leading zeros; `pos`
// moves past the run.
std::u16string_view DigitRun(std::u16string_view text, std::size_t& pos)
{
    while (pos < text.size() && text[pos] == u'0')
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// <0, 0 or >0 as a sorts before, with or after b, ignoring case and leading zeros.
int NaturalCompare(std::u16string_view a, std::u16string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::u16string_view x = DigitRun(a, i);
            const std::u16string_view y = DigitRun(b, j);
            // Without leading zeros, the longer run is the larger number.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c;
            continue;
        }
        const char16_t x = FoldCase(a[i++]);
        const char16_t y = FoldCase(b[j++]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

} // namespace

bool NaturalLess(std::u16string_view a, std::u16string_view b)
{
    const int c = NaturalCompare(a, b);
    return c != 0 ? c < 0 : a < b;
}

} // namespace tess
