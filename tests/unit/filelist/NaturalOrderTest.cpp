#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake/FakePlatform.h"
#include "filelist/NaturalOrder.h"

namespace tess {
namespace {

struct OrderCase {
    std::u16string first;
    std::u16string second; // must sort strictly after `first`
};

TEST(NaturalOrder, PairsSortAsPeopleNumberParts)
{
    const OrderCase cases[] = {
        {u"part2", u"part10"},
        {u"part9.bin", u"part10.bin"},
        {u"a.001", u"a.010"},
        {u"a.009", u"a.010"},
        {u"a.099", u"a.100"},
        {u"x.7z.001", u"x.7z.002"},
        {u"1", u"2"},
        {u"2", u"10"},
        {u"file", u"file1"}, // a prefix first
        {u"file1", u"file1a"},
        {u"file1a", u"file2"}, // the number decides before the tail
        {u"10a", u"10b"},
        {u"a", u"B"}, // letters ignore case
        {u"B", u"c"},
        {u"img12", u"img12b"},
        {u"v1.2", u"v1.10"},                                 // each run on its own
        {u"99999999999999999999", u"100000000000000000000"}, // longer than any integer type
        {u"A", u"a"},                                        // equal but for case: code units decide
        {u"01", u"1"},                                       // equal but for a leading zero: code units decide
        {u"x0", u"x00"},
        {u"part 2", u"part2"},                   // a space is a character like any other
        {u"\u00e9t\u00e92", u"\u00e9t\u00e910"}, // numbers after non-ASCII letters
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(fake::Utf8(c.first) + " < " + fake::Utf8(c.second));
        EXPECT_TRUE(NaturalLess(c.first, c.second));
        EXPECT_FALSE(NaturalLess(c.second, c.first));
        EXPECT_FALSE(NaturalLess(c.first, c.first));
    }
}

TEST(NaturalOrder, SortsAShuffledFolderOfParts)
{
    const std::vector<std::u16string> ordered = {
        u"/d/backup.part1.rar",  u"/d/backup.part2.rar",  u"/d/backup.part3.rar",
        u"/d/backup.part10.rar", u"/d/backup.part11.rar", u"/d/backup.part100.rar",
    };
    std::vector<std::u16string> shuffled = {ordered[4], ordered[0], ordered[5], ordered[2], ordered[3], ordered[1]};
    std::sort(shuffled.begin(), shuffled.end(), NaturalLess);
    EXPECT_EQ(shuffled, ordered);
}

} // namespace
} // namespace tess
