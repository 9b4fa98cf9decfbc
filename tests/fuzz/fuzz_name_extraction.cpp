// Name extraction: walking any text, NUL units and lone line breaks included,
// ends; every name stops before a CR or NUL and the cursor steps over it and
// one more unit. Walking a list text gives back its entries.
#include "FuzzCheck.h"
#include "common/ListText.h"
#include "join/NameExtraction.h"

using namespace tess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WideString text = fuzz::WideUnits(data, size);

    std::int32_t cursor = 0;
    std::size_t steps = 0;
    while (static_cast<std::size_t>(cursor) < text.size()) {
        const std::int32_t start = cursor;
        std::int32_t length = -1;
        const WideString name = ExtractName(text, cursor, length);
        FUZZ_CHECK(length == static_cast<std::int32_t>(name.size()));
        FUZZ_CHECK(cursor == start + length + 2);
        FUZZ_CHECK(name.find_first_of(u'\r') == WideString::npos);
        FUZZ_CHECK(name.find(u'\0') == WideString::npos);
        FUZZ_CHECK(text.compare(static_cast<std::size_t>(start), name.size(), name) == 0);
        const char16_t end = CharAt(text, start + length);
        FUZZ_CHECK(end == kCR || end == 0);
        FUZZ_CHECK(++steps <= text.size());
    }

    // The entries of a list text, with NUL units taken out (a list entry holds none).
    std::vector<WideString> entries = SplitLines(text);
    for (WideString& entry : entries)
        std::erase(entry, u'\0');
    std::erase(entries, WideString{});
    const WideString listText = JoinLines(entries);
    cursor = 0;
    std::int32_t length = 0;
    for (const WideString& entry : entries)
        FUZZ_CHECK(ExtractName(listText, cursor, length) == entry);
    FUZZ_CHECK(ExtractName(listText, cursor, length).empty());
    return 0;
}
