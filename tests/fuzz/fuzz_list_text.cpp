// The list text: splitting a text into entries and joining entries back.
// Entries never hold a line break, and joining what was split gives the text
// with every break written CR LF and a break after the last entry.
#include "FuzzCheck.h"
#include "common/ListText.h"

using namespace tess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WideString text = fuzz::WideUnits(data, size);
    const std::vector<WideString> entries = SplitLines(text);

    WideString normalised;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == kCR && i + 1 < text.size() && text[i + 1] == kLF)
            continue; // the LF that follows writes the break
        normalised += (c == kCR || c == kLF) ? WideString{kCR, kLF} : WideString(1, c);
    }
    if (!normalised.empty() && normalised.back() != kLF)
        normalised += WideString{kCR, kLF};

    for (const WideString& entry : entries)
        FUZZ_CHECK(entry.find_first_of(u"\r\n") == WideString::npos);
    const WideString joined = JoinLines(entries);
    FUZZ_CHECK(joined == normalised);
    FUZZ_CHECK(SplitLines(joined) == entries);
    return 0;
}
