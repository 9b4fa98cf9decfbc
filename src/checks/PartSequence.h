// Numbered parts: a list whose names end in the numbers of one sequence
// ("video.mkv.001", "video.part1.rar", "name.1", split's "xaa"), and the part
// that such a list seems to lack.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/PathNames.h"
#include "platform/Platform.h"

namespace tess {

// Whether two file names name the same file, as the file system compares them.
using SameName = std::function<bool(const WideString&, const WideString&)>;

enum class PartNumbering {
    AfterDot,    // "video.mkv.001", "archive.7z.001", "name.1"
    AfterPart,   // "video.part1.rar", "video.part01"
    Letters,     // "xaa", "xab" ... as split names them
    SplitDigits, // "x00", "x01" ... as split -d names them
};

struct PartSequence {
    PartNumbering numbering = PartNumbering::AfterDot;
    // What comes before and after the number, the same in every name.
    WideString stem;
    WideString suffix;
    // Digits or letters of the widest zero-padded number; 0 when unpadded.
    std::size_t width = 0;
    // The numbers in list order; "aa" is 0.
    std::vector<std::uint64_t> numbers;
};

// The sequence that every one of `names` (file names without folders, at
// least two) belongs to; nullopt when they do not all end in numbers of one
// sequence.
std::optional<PartSequence> FindPartSequence(const std::vector<WideString>& names, const SameName& same);

// The name of the first part missing from the sequence when it has a gap or
// starts above its first number; nullopt when it is whole.
std::optional<WideString> MissingPart(const PartSequence& sequence);

// The name of the first part listed twice; nullopt when none is.
std::optional<WideString> RepeatedPart(const PartSequence& sequence);

// The first two neighbours in list order whose numbers run backwards, by
// their index in the list.
std::optional<std::pair<std::size_t, std::size_t>> FirstOutOfOrder(const PartSequence& sequence);

// The list indices in the order of their numbers; equal numbers keep their
// order.
std::vector<std::size_t> OrderOfNumbers(const PartSequence& sequence);

// The name of part `number` of the sequence.
WideString PartName(const PartSequence& sequence, std::uint64_t number);

// The name the parts share: "video.mkv" for "video.mkv.001", "video.rar" for
// "video.part1.rar"; nullopt when nothing is left of it.
std::optional<WideString> SharedName(const PartSequence& sequence);

} // namespace tess
