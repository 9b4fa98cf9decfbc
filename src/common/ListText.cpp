#include "common/ListText.h"

namespace tess {

WideString JoinLines(const std::vector<WideString>& entries)
{
    std::size_t length = 0;
    for (const auto& entry : entries)
        length += entry.size() + 2;
    WideString text;
    text.reserve(length);
    for (const auto& entry : entries) {
        text += entry;
        text.push_back(kCR);
        text.push_back(kLF);
    }
    return text;
}

std::vector<WideString> SplitLines(std::u16string_view text)
{
    std::vector<WideString> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c != kCR && c != kLF) {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += (c == kCR && i + 1 < text.size() && text[i + 1] == kLF) ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

WideString GetText(const platform::ListBox& list)
{
    std::vector<WideString> entries;
    const int count = list.Count();
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.push_back(list.Item(i));
    return JoinLines(entries);
}

void SetText(platform::ListBox& list, const char16_t* text)
{
    list.ReplaceItems(text ? SplitLines(text) : std::vector<WideString>{});
}

} // namespace tess
