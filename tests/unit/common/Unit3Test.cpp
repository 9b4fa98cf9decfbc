#include <gtest/gtest.h>

#include "common/Unit3.h"

namespace tess {
namespace {

TEST(AnsiToWide, DecodesUtf8IncludingSurrogatePairs)
{
    EXPECT_EQ(AnsiToWide("Joinng progress"), u"Joinng progress");
    EXPECT_EQ(AnsiToWide("a\nb"), u"a\nb");
    EXPECT_EQ(AnsiToWide("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), u"ä€\U0001F600");
}

TEST(AnsiToWide, ReplacesBytesThatAreNotUtf8)
{
    EXPECT_EQ(AnsiToWide("a\xFF"
                         "b"),
              u"a\uFFFDb");
    EXPECT_EQ(AnsiToWide("\xC3"), u"\uFFFD");                     // cut short at the end
    EXPECT_EQ(AnsiToWide("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // an encoded surrogate
}

TEST(WideToAnsi, RoundTripsEveryPlane)
{
    const std::u16string text = u"C:/ä b/€/\U0001F600.bin";
    EXPECT_EQ(AnsiToWide(WideToAnsi(text)), text);
}

} // namespace
} // namespace tess
