// The one converter between UTF-8 and UTF-16. Names come in as bytes on
// Linux; a decoder that takes an ill-formed sequence for a character makes a
// name point at another file (C0 80 read as NUL ends the name early), so the
// strict calls refuse every ill-formed input, and the calls for texts that are
// only shown mark each ill-formed part with U+FFFD.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Utf.h"

namespace tess::platform {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> strict; // nullopt: refused
    std::u16string shown;                 // as a text that is only shown
};

const std::u16string kFFFD = u"\uFFFD";

TEST(Utf8DecodeTest, AcceptsWellFormedAndRefusesEveryIllFormedSequence)
{
    const DecodeCase cases[] = {
        // Well-formed, 1 to 4 bytes, at the edges of each length.
        {"empty", "", u"", u""},
        {"ASCII", "part.001", u"part.001", u"part.001"},
        {"a NUL that is there", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u16string(u"a\0b", 3)},
        {"U+007F", "\x7F", u"\u007F", u"\u007F"},
        {"2 bytes, lowest", "\xC2\x80", u"\u0080", u"\u0080"},
        {"2 bytes", "caf\xC3\xA9", u"caf\u00E9", u"caf\u00E9"},
        {"2 bytes, highest", "\xDF\xBF", u"\u07FF", u"\u07FF"},
        {"3 bytes, lowest", "\xE0\xA0\x80", u"\u0800", u"\u0800"},
        {"3 bytes, euro", "\xE2\x82\xAC", u"\u20AC", u"\u20AC"},
        {"3 bytes, below the surrogates", "\xED\x9F\xBF", u"\uD7FF", u"\uD7FF"},
        {"3 bytes, above the surrogates", "\xEE\x80\x80", u"\uE000", u"\uE000"},
        {"U+FFFD itself", "\xEF\xBF\xBD", kFFFD, kFFFD},
        {"3 bytes, highest", "\xEF\xBF\xBF", u"\uFFFF", u"\uFFFF"},
        {"4 bytes, lowest", "\xF0\x90\x80\x80", u"\U00010000", u"\U00010000"},
        {"4 bytes, clef", "\xF0\x9D\x84\x9E", u"\U0001D11E", u"\U0001D11E"},
        {"4 bytes, highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", u"\U0010FFFF"},
        // Overlong forms: C0 80 must never become NUL, nor 2F a slash.
        {"overlong NUL",
         "a\xC0\x80"
         "b",
         std::nullopt, u"a" + kFFFD + kFFFD + u"b"},
        {"overlong slash", "..\xC0\xAF", std::nullopt, u".." + kFFFD + kFFFD},
        {"overlong 2 bytes, highest", "\xC1\xBF", std::nullopt, kFFFD + kFFFD},
        {"overlong 3 bytes", "\xE0\x80\xAF", std::nullopt, kFFFD + kFFFD + kFFFD},
        {"overlong 3 bytes, highest", "\xE0\x9F\xBF", std::nullopt, kFFFD + kFFFD + kFFFD},
        {"overlong 4 bytes", "\xF0\x80\x80\xAF", std::nullopt, kFFFD + kFFFD + kFFFD + kFFFD},
        {"overlong 4 bytes, highest", "\xF0\x8F\xBF\xBF", std::nullopt, kFFFD + kFFFD + kFFFD + kFFFD},
        // Surrogates, alone and as a pair encoded one by one.
        {"high surrogate", "\xED\xA0\x80", std::nullopt, kFFFD + kFFFD + kFFFD},
        {"low surrogate", "\xED\xBF\xBF", std::nullopt, kFFFD + kFFFD + kFFFD},
        {"surrogate pair in 6 bytes", "\xED\xA0\xBD\xED\xB2\xA9", std::nullopt,
         kFFFD + kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
        // Truncated sequences, at the end and before another character.
        {"2 bytes cut at the end", "a\xC3", std::nullopt, u"a" + kFFFD},
        {"3 bytes cut at the end", "\xE2\x82", std::nullopt, kFFFD},
        {"4 bytes cut at the end", "\xF0\x9D\x84", std::nullopt, kFFFD},
        {"3 bytes cut before ASCII",
         "\xE2\x82"
         "A",
         std::nullopt, kFFFD + u"A"},
        {"2 bytes cut before a lead byte", "\xC3\xC3\xA9", std::nullopt, kFFFD + u"\u00E9"},
        {"a stray continuation byte", "a\x80", std::nullopt, u"a" + kFFFD},
        {"continuation bytes alone", "\xBF\x80", std::nullopt, kFFFD + kFFFD},
        // Past U+10FFFF, and bytes that never lead.
        {"U+110000", "\xF4\x90\x80\x80", std::nullopt, kFFFD + kFFFD + kFFFD + kFFFD},
        {"lead F5", "\xF5\x80\x80\x80", std::nullopt, kFFFD + kFFFD + kFFFD + kFFFD},
        {"a 5-byte form", "\xF8\x88\x80\x80\x80", std::nullopt, kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
        {"FE and FF", "\xFE\xFF", std::nullopt, kFFFD + kFFFD},
        {"Latin-1 name", "caf\xE9.001", std::nullopt, u"caf" + kFFFD + u".001"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.strict);
        EXPECT_EQ(FromUtf8(c.bytes), c.shown);
    }
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    std::optional<std::string> strict; // nullopt: refused
    std::string shown;
};

TEST(Utf8EncodeTest, EncodesPairsAndRefusesLoneSurrogates)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const EncodeCase cases[] = {
        {"empty", u"", "", ""},
        {"1 to 4 bytes", u"a\u00E9\u20AC\U0001D11E", "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"},
        {"highest", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"lone high surrogate", u"a\xD800", std::nullopt, "a" + fffd},
        {"lone low surrogate", u"\xDC00z", std::nullopt, fffd + "z"},
        {"pair in the wrong order", u"\xDC00\xD800", std::nullopt, fffd + fffd},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeUtf8(c.text), c.strict);
        EXPECT_EQ(ToUtf8(c.text), c.shown);
    }
}

TEST(Utf8EncodeTest, EveryCodePointGoesThereAndBack)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::u16string text;
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        const std::optional<std::string> bytes = EncodeUtf8(text);
        ASSERT_TRUE(bytes) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(DecodeUtf8(*bytes), text) << std::hex << static_cast<std::uint32_t>(c);
    }
}

} // namespace
} // namespace tess::platform
