#include "platform/Utf.h"

namespace tess::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One step of decoding: the character at the start of `text` and the bytes it
// takes. When the bytes there are ill-formed, `valid` is false and `length`
// is the longest start of a well-formed sequence (at least one byte), which
// the shown text replaces with one U+FFFD.
struct Decoded {
    char32_t c = 0;
    std::size_t length = 1;
    bool valid = false;
};

Decoded DecodeOne(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};
    // The well-formed sequences: the lead byte gives the length, the value's
    // first bits and the range of the second byte, which rules out overlong
    // forms, surrogates and values past U+10FFFF.
    std::size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if (k >= text.size() || byte(k) < low || byte(k) > high)
            return {0, k, false};
        c = (c << 6) | (byte(k) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {c, extra + 1, true};
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes `text`; an ill-formed part becomes U+FFFD, or ends the decoding
// with false when `strict`.
bool Decode(std::string_view text, std::u16string& out, bool strict)
{
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded next = DecodeOne(text);
        if (!next.valid && strict)
            return false;
        AppendUtf16(out, next.valid ? next.c : kReplacement);
        text.remove_prefix(next.length);
    }
    return true;
}

// Encodes `text`; a lone surrogate becomes U+FFFD, or ends the encoding with
// false when `strict`.
bool Encode(std::u16string_view text, std::string& out, bool strict)
{
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (strict)
                return false;
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return true;
}

} // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view text)
{
    std::u16string out;
    if (!Decode(text, out, true))
        return std::nullopt;
    return out;
}

std::optional<std::string> EncodeUtf8(std::u16string_view text)
{
    std::string out;
    if (!Encode(text, out, true))
        return std::nullopt;
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    Decode(text, out, false);
    return out;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    Encode(text, out, false);
    return out;
}

} // namespace tess::platform
