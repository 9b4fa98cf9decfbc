#include <gtest/gtest.h>

#include "common/ListText.h"
#include "fake/FakePlatform.h"

namespace tess {
namespace {

using fake::FakeListBox;

struct SplitCase {
    const char16_t* text;
    std::vector<WideString> entries;
};

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, SplitsAtEveryKindOfLineBreak)
{
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitLinesTest,
                         testing::Values(SplitCase{u"", {}}, SplitCase{u"a", {u"a"}}, SplitCase{u"a\r\n", {u"a"}},
                                         SplitCase{u"a\r\nb\r\n", {u"a", u"b"}},
                                         SplitCase{u"a\rb\nc", {u"a", u"b", u"c"}},
                                         SplitCase{u"a\n\rb", {u"a", u"", u"b"}}, // LF then a lone CR: two breaks
                                         SplitCase{u"a\r\n\r\nb", {u"a", u"", u"b"}}, SplitCase{u"\r\n", {u""}},
                                         SplitCase{u"a\r", {u"a"}}, SplitCase{u"a\n", {u"a"}}));

TEST(ListText, GetTextEndsEveryEntryWithCrLf)
{
    FakeListBox list;
    EXPECT_EQ(GetText(list), u"");
    list.items = {u"/a b/ä.bin", u"/x", u"/x"};
    EXPECT_EQ(GetText(list), u"/a b/ä.bin\r\n/x\r\n/x\r\n");
}

TEST(ListText, SetTextReplacesEntriesAndClearsSelection)
{
    FakeListBox list;
    list.items = {u"old1", u"old2"};
    list.selected = 1;
    SetText(list, u"n1\r\nn2\r\nn3\r\n");
    EXPECT_EQ(list.items, (std::vector<WideString>{u"n1", u"n2", u"n3"}));
    EXPECT_EQ(list.selected, -1);
}

TEST(ListText, NullTextOnlyEmpties)
{
    FakeListBox list;
    list.items = {u"a"};
    list.selected = 0;
    SetText(list, static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.selected, -1);
}

TEST(ListText, RoundTripKeepsLongAndRepeatedEntries)
{
    FakeListBox list;
    const WideString longEntry(6000, u'x');
    list.items = {longEntry, u"/dup", u"/dup", u"/日本/файл"};
    const auto before = list.items;
    SetText(list, GetText(list));
    EXPECT_EQ(list.items, before);
}

} // namespace
} // namespace tess
