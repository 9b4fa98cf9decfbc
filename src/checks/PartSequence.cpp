#include "checks/PartSequence.h"

#include <algorithm>

#include "common/DirectoryMemory.h"

namespace tess {

namespace {

// Unpadded numbers longer than this are taken for something else (a year, a
// date), not for a part number, unless other parts of the list are padded:
// ".999" is followed by ".1000".
constexpr std::size_t kMaxUnpaddedDigits = 3;
constexpr std::size_t kMaxDigits = 9;
constexpr std::size_t kLetters = 2;

struct Numbered {
    WideString stem;
    WideString suffix;
    std::uint64_t number = 0;
    std::size_t width = 0; // 0: unpadded
    std::size_t digits = 0;
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLowerLetter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// `digits` as a part number; nullopt when it is no part number.
std::optional<Numbered> FromDigits(std::u16string_view digits)
{
    if (digits.empty() || digits.size() > kMaxDigits || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    const bool padded = digits.size() > 1 && digits[0] == u'0';
    Numbered result;
    result.digits = digits.size();
    for (char16_t c : digits)
        result.number = result.number * 10 + static_cast<std::uint64_t>(c - u'0');
    result.width = padded ? digits.size() : 0;
    return result;
}

std::optional<Numbered> AfterDot(const WideString& name)
{
    const auto dot = name.rfind(u'.');
    if (dot == WideString::npos)
        return std::nullopt;
    auto numbered = FromDigits(std::u16string_view(name).substr(dot + 1));
    if (numbered)
        numbered->stem = name.substr(0, dot + 1);
    return numbered;
}

// ".partN", then nothing or one extension.
std::optional<Numbered> AfterPart(const WideString& name)
{
    static constexpr std::u16string_view kPart = u".part";
    for (auto at = name.size(); at-- > 0;) {
        if (name.size() - at < kPart.size() || name[at] != u'.')
            continue;
        std::u16string_view rest = std::u16string_view(name).substr(at);
        bool isPart = true;
        for (std::size_t i = 0; i < kPart.size(); ++i)
            isPart = isPart && Lower(rest[i]) == kPart[i];
        if (!isPart)
            continue;
        rest.remove_prefix(kPart.size());
        const auto digitsEnd = std::find_if(rest.begin(), rest.end(), [](char16_t c) { return !IsDigit(c); });
        const std::u16string_view suffix(digitsEnd, rest.end());
        if (!suffix.empty() && (suffix[0] != u'.' || suffix.find(u'.', 1) != std::u16string_view::npos))
            return std::nullopt;
        auto numbered = FromDigits(std::u16string_view(rest.begin(), digitsEnd));
        if (numbered) {
            numbered->stem = name.substr(0, at + kPart.size());
            numbered->suffix = WideString(suffix);
        }
        return numbered;
    }
    return std::nullopt;
}

// split -d: a prefix, then a padded number that starts at 00.
std::optional<Numbered> SplitDigits(const WideString& name)
{
    const auto digitsAt = name.find_last_not_of(u"0123456789") + 1;
    if (digitsAt == 0 || digitsAt == WideString::npos || name.size() - digitsAt < 2 || name[digitsAt - 1] == u'.')
        return std::nullopt;
    auto numbered = FromDigits(std::u16string_view(name).substr(digitsAt));
    if (numbered) {
        numbered->stem = name.substr(0, digitsAt);
        numbered->width = name.size() - digitsAt;
    }
    return numbered;
}

std::optional<Numbered> Letters(const WideString& name)
{
    if (name.size() <= kLetters)
        return std::nullopt;
    Numbered result;
    for (std::size_t i = name.size() - kLetters; i < name.size(); ++i) {
        if (!IsLowerLetter(name[i]))
            return std::nullopt;
        result.number = result.number * 26 + static_cast<std::uint64_t>(name[i] - u'a');
    }
    result.stem = name.substr(0, name.size() - kLetters);
    result.width = kLetters;
    return result;
}

std::optional<Numbered> Parse(PartNumbering numbering, const WideString& name)
{
    switch (numbering) {
    case PartNumbering::AfterDot:
        return AfterDot(name);
    case PartNumbering::AfterPart:
        return AfterPart(name);
    case PartNumbering::Letters:
        return Letters(name);
    case PartNumbering::SplitDigits:
        return SplitDigits(name);
    }
    return std::nullopt;
}

// What only looks numbered: years after a dot with no padded part beside
// them, and split's forms that do not start where split starts.
bool Plausible(const PartSequence& sequence, bool anyPadded, std::size_t shortestDigits, std::size_t longestDigits)
{
    switch (sequence.numbering) {
    case PartNumbering::AfterDot:
    case PartNumbering::AfterPart:
        // Long numbers beside shorter ones have crossed a power of ten.
        return anyPadded || longestDigits <= kMaxUnpaddedDigits || shortestDigits < longestDigits;
    case PartNumbering::Letters:
    case PartNumbering::SplitDigits:
        // "notes.md notes.rs" and "track01 track02" are no split output.
        return std::find(sequence.numbers.begin(), sequence.numbers.end(), 0) != sequence.numbers.end();
    }
    return false;
}

std::optional<PartSequence> AsSequence(PartNumbering numbering, const std::vector<WideString>& names,
                                       const SameName& same)
{
    PartSequence sequence;
    sequence.numbering = numbering;
    bool anyPadded = false;
    std::size_t shortestDigits = kMaxDigits;
    std::size_t longestDigits = 0;
    for (const auto& name : names) {
        const auto numbered = Parse(numbering, name);
        if (!numbered)
            return std::nullopt;
        if (sequence.numbers.empty()) {
            sequence.stem = numbered->stem;
            sequence.suffix = numbered->suffix;
        } else if (!same(sequence.stem + sequence.suffix, numbered->stem + numbered->suffix) ||
                   sequence.stem.size() != numbered->stem.size()) {
            return std::nullopt;
        }
        sequence.width = std::max(sequence.width, numbered->width);
        sequence.numbers.push_back(numbered->number);
        anyPadded = anyPadded || numbered->width > 0;
        shortestDigits = std::min(shortestDigits, numbered->digits);
        longestDigits = std::max(longestDigits, numbered->digits);
    }
    if (!Plausible(sequence, anyPadded, shortestDigits, longestDigits))
        return std::nullopt;
    return sequence;
}

WideString NumberText(const PartSequence& sequence, std::uint64_t number)
{
    WideString text;
    if (sequence.numbering == PartNumbering::Letters) {
        for (std::size_t i = 0; i < kLetters; ++i, number /= 26)
            text.insert(text.begin(), static_cast<char16_t>(u'a' + number % 26));
        return text;
    }
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    } while (number > 0);
    if (text.size() < sequence.width)
        text.insert(0, sequence.width - text.size(), u'0');
    return text;
}

} // namespace

std::optional<PartSequence> FindPartSequence(const std::vector<WideString>& names, const SameName& same)
{
    if (names.size() < 2)
        return std::nullopt;
    for (auto numbering :
         {PartNumbering::AfterDot, PartNumbering::AfterPart, PartNumbering::Letters, PartNumbering::SplitDigits}) {
        if (auto sequence = AsSequence(numbering, names, same))
            return sequence;
    }
    return std::nullopt;
}

std::optional<WideString> MissingPart(const PartSequence& sequence)
{
    std::vector<std::uint64_t> numbers = sequence.numbers;
    std::sort(numbers.begin(), numbers.end());
    // Numbers start at 1, or at 0 where a 0 is listed.
    std::uint64_t expected = std::min<std::uint64_t>(numbers[0], 1);
    for (std::uint64_t number : numbers) {
        if (number > expected)
            break;
        expected = std::max(expected, number + 1);
    }
    if (expected > numbers.back())
        return std::nullopt;
    return PartName(sequence, expected);
}

std::optional<WideString> RepeatedPart(const PartSequence& sequence)
{
    for (std::size_t i = 0; i < sequence.numbers.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (sequence.numbers[i] == sequence.numbers[j])
                return PartName(sequence, sequence.numbers[i]);
    return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> FirstOutOfOrder(const PartSequence& sequence)
{
    for (std::size_t i = 1; i < sequence.numbers.size(); ++i)
        if (sequence.numbers[i] < sequence.numbers[i - 1])
            return std::pair{i - 1, i};
    return std::nullopt;
}

std::vector<std::size_t> OrderOfNumbers(const PartSequence& sequence)
{
    std::vector<std::size_t> order(sequence.numbers.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sequence.numbers[a] < sequence.numbers[b]; });
    return order;
}

WideString PartName(const PartSequence& sequence, std::uint64_t number)
{
    return sequence.stem + NumberText(sequence, number) + sequence.suffix;
}

std::optional<WideString> SharedName(const PartSequence& sequence)
{
    WideString stem = sequence.stem;
    if (sequence.numbering == PartNumbering::AfterPart)
        stem.resize(stem.size() - 5); // ".part"
    else if (!stem.empty() && stem.back() == u'.')
        stem.pop_back();
    if (stem.empty())
        return std::nullopt;
    return stem + sequence.suffix;
}

} // namespace tess
