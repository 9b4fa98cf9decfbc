#include "checks/PartSequence.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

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
    case PartNumbering::InName:
        break; // where the number stands is told by the whole list
    }
    return std::nullopt;
}

// A run of digits in a name: where it starts and how long it is.
struct DigitRun {
    std::size_t at = 0;
    std::size_t size = 0;
};

std::vector<DigitRun> DigitRuns(std::u16string_view name)
{
    std::vector<DigitRun> runs;
    for (std::size_t i = 0; i < name.size();) {
        if (!IsDigit(name[i])) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        while (i < name.size() && IsDigit(name[i]))
            ++i;
        runs.push_back({at, i - at});
    }
    return runs;
}

std::u16string_view RunText(std::u16string_view name, DigitRun run)
{
    return name.substr(run.at, run.size);
}

// The one run of digits that is not the same in every name, by its index;
// nullopt when the names have different numbers of runs, or not exactly one
// run differs.
std::optional<std::size_t> DifferingRun(const std::vector<WideString>& names,
                                        const std::vector<std::vector<DigitRun>>& runs)
{
    std::optional<std::size_t> differing;
    for (const auto& nameRuns : runs)
        if (nameRuns.size() != runs[0].size())
            return std::nullopt;
    for (std::size_t j = 0; j < runs[0].size(); ++j) {
        const std::u16string_view first = RunText(names[0], runs[0][j]);
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (RunText(names[i], runs[i][j]) != first) {
                if (differing)
                    return std::nullopt; // two numbers change: no set
                differing = j;
                break;
            }
        }
    }
    return differing;
}

// The run `run` of `name` as the part number: the text around it is the stem
// and the suffix.
std::optional<Numbered> AroundRun(const WideString& name, DigitRun run)
{
    auto numbered = FromDigits(RunText(name, run));
    if (numbered) {
        numbered->stem = name.substr(0, run.at);
        numbered->suffix = name.substr(run.at + run.size);
    }
    return numbered;
}

bool IsDateSeparator(char16_t c)
{
    return c == u'-' || c == u'_' || c == u'.';
}

// A day or a month beside a year ("2024-01-05", "05.01.2024", "2024_03"):
// run `j` of `name` is two digits joined by single separators, through at
// most one other two-digit run, to a year of four. Such numbers count days,
// not parts.
bool InADate(std::u16string_view name, const std::vector<DigitRun>& runs, std::size_t j)
{
    if (runs[j].size != 2)
        return false;
    const auto joined = [&](std::size_t left) {
        const std::size_t from = runs[left].at + runs[left].size;
        return runs[left + 1].at - from == 1 && IsDateSeparator(name[from]);
    };
    const auto isYear = [&](std::size_t k) {
        const std::u16string_view text = RunText(name, runs[k]);
        return text.size() == 4 && (text.starts_with(u"19") || text.starts_with(u"20"));
    };
    for (const int step : {-1, 1}) {
        std::size_t k = j;
        for (int hops = 0; hops < 2; ++hops) {
            const bool left = step < 0;
            if (left ? k == 0 : k + 1 == runs.size())
                break;
            if (!joined(left ? k - 1 : k))
                break;
            k = left ? k - 1 : k + 1;
            if (isYear(k))
                return true;
            if (runs[k].size != 2)
                break;
        }
    }
    return false;
}

// What only looks numbered: years after a dot with no padded part beside
// them, and split's forms that do not start where split starts.
bool Plausible(const PartSequence& sequence, bool anyPadded, std::size_t shortestDigits, std::size_t longestDigits)
{
    switch (sequence.numbering) {
    case PartNumbering::AfterDot:
    case PartNumbering::AfterPart:
    case PartNumbering::InName:
        // Long numbers beside shorter ones have crossed a power of ten.
        return anyPadded || longestDigits <= kMaxUnpaddedDigits || shortestDigits < longestDigits;
    case PartNumbering::Letters:
    case PartNumbering::SplitDigits:
        // "notes.md notes.rs" and "track01 track02" are no split output.
        return std::find(sequence.numbers.begin(), sequence.numbers.end(), 0) != sequence.numbers.end();
    }
    return false;
}

template <typename Parser>
std::optional<PartSequence> AsSequence(PartNumbering numbering, const std::vector<WideString>& names,
                                       const SameName& same, const Parser& parse)
{
    PartSequence sequence;
    sequence.numbering = numbering;
    bool anyPadded = false;
    std::size_t shortestDigits = kMaxDigits;
    std::size_t longestDigits = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto numbered = parse(i);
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

std::optional<PartSequence> AsSequence(PartNumbering numbering, const std::vector<WideString>& names,
                                       const SameName& same)
{
    return AsSequence(numbering, names, same, [&](std::size_t i) { return Parse(numbering, names[i]); });
}

std::optional<PartSequence> InNameSequence(const std::vector<WideString>& names, const SameName& same)
{
    std::vector<std::vector<DigitRun>> runs;
    for (const auto& name : names)
        runs.push_back(DigitRuns(name));
    const auto differing = DifferingRun(names, runs);
    if (!differing)
        return std::nullopt;
    bool dates = true;
    for (std::size_t i = 0; i < names.size() && dates; ++i)
        dates = InADate(names[i], runs[i], *differing);
    if (dates)
        return std::nullopt;
    return AsSequence(PartNumbering::InName, names, same,
                      [&](std::size_t i) { return AroundRun(names[i], runs[i][*differing]); });
}

bool IsNameSeparator(char16_t c)
{
    return c == u'_' || c == u'-' || c == u' ' || c == u'.';
}

// What the parts of a set numbered inside the name share: the text around
// the number, without the separators the number leaves hanging ("media_" and
// ".ts" give "media.ts", "Part " and ".mp4" give "Part.mp4"). With nothing
// before the number, what follows it names the set ("01 - Intro.mp3" gives
// "Intro.mp3"), unless that is the extension alone.
std::optional<WideString> InNameShared(const PartSequence& sequence)
{
    WideString stem = sequence.stem;
    while (!stem.empty() && IsNameSeparator(stem.back()))
        stem.pop_back();
    if (!stem.empty())
        return stem + sequence.suffix;
    std::u16string_view rest = sequence.suffix;
    while (!rest.empty() && rest[0] != u'.' && IsNameSeparator(rest[0]))
        rest.remove_prefix(1);
    if (rest.empty() || rest[0] == u'.')
        return std::nullopt;
    return WideString(rest);
}

// Names that the file system may take for one differ at most in the case of
// their letters: ASCII letters folded, and every unit beyond ASCII made alike,
// such names fall into one bucket, where `same` decides.
std::u16string BucketKey(char16_t form, std::u16string_view stem, std::u16string_view suffix)
{
    std::u16string key(1, form);
    const auto fold = [&key](std::u16string_view text) {
        for (const char16_t c : text)
            key.push_back(c >= 0x80 ? u'\uFFFF' : Lower(c));
    };
    fold(stem);
    key.push_back(u'\0');
    fold(suffix);
    return key;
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
    return InNameSequence(names, same);
}

bool MadeBySplitter(PartNumbering numbering)
{
    // Listed by name, so that a numbering added later stays out until it is
    // known to come from a splitter.
    switch (numbering) {
    case PartNumbering::AfterDot:
    case PartNumbering::AfterPart:
    case PartNumbering::Letters:
    case PartNumbering::SplitDigits:
        return true;
    default:
        return false;
    }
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
    // The first number, in list order, that came before: one pass, as a list
    // may hold thousands of parts.
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(sequence.numbers.size());
    for (const std::uint64_t number : sequence.numbers)
        if (!seen.insert(number).second)
            return PartName(sequence, number);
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
    if (sequence.numbering == PartNumbering::InName)
        return InNameShared(sequence);
    WideString stem = sequence.stem;
    if (sequence.numbering == PartNumbering::AfterPart)
        stem.resize(stem.size() - 5); // ".part"
    else if (!stem.empty() && stem.back() == u'.')
        stem.pop_back();
    if (stem.empty())
        return std::nullopt;
    return stem + sequence.suffix;
}

std::optional<PartSet> LargestPartSet(const std::vector<WideString>& names, const SameName& same)
{
    // Every way a name can be a part gives it a group: each of its runs of
    // digits as the number, and split's two letters at its end. A group holds
    // the names that agree with it on everything but the number.
    struct Group {
        WideString stem;
        WideString suffix;
        std::vector<std::size_t> members; // in the order of `names`
    };
    std::vector<Group> groups;
    std::unordered_map<std::u16string, std::vector<std::size_t>> buckets;
    const auto join = [&](char16_t form, std::size_t index, WideString stem, WideString suffix) {
        std::vector<std::size_t>& bucket = buckets[BucketKey(form, stem, suffix)];
        for (const std::size_t g : bucket) {
            if (groups[g].stem.size() == stem.size() && same(groups[g].stem + groups[g].suffix, stem + suffix)) {
                groups[g].members.push_back(index);
                return;
            }
        }
        bucket.push_back(groups.size());
        groups.push_back({std::move(stem), std::move(suffix), {index}});
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const WideString& name = names[i];
        for (const DigitRun run : DigitRuns(name))
            join(u'0', i, name.substr(0, run.at), name.substr(run.at + run.size));
        if (const auto letters = Letters(name))
            join(u'a', i, letters->stem, {});
    }

    std::optional<PartSet> best;
    for (const Group& group : groups) {
        if (group.members.size() < 2 || (best && group.members.size() < best->members.size()))
            continue;
        // Of sets as large, the first in the names' order stays.
        if (best && group.members.size() == best->members.size() &&
            !std::lexicographical_compare(group.members.begin(), group.members.end(), best->members.begin(),
                                          best->members.end()))
            continue;
        std::vector<WideString> memberNames;
        for (const std::size_t index : group.members)
            memberNames.push_back(names[index]);
        if (auto sequence = FindPartSequence(memberNames, same))
            best = PartSet{std::move(*sequence), group.members};
    }
    if (best) {
        std::vector<std::size_t> ordered;
        for (const std::size_t at : OrderOfNumbers(best->sequence))
            ordered.push_back(best->members[at]);
        best->members = std::move(ordered);
    }
    return best;
}

} // namespace tess
