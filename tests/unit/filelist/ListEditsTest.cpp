/*
 * Drives the Up, Down, Delete and Clear All handlers of the main window through tables of expected
 * results for lists of three, one and no entries. Check loads the starting list, calls the row's
 * handler through a member pointer, and compares entries, selection and messages. An edit either
 * succeeds silently or is refused with one message and leaves the list as it was. Two further
 * tests cover what the tables cannot: equal entries and very long ones.
 */
#include <string>

#include "FileListFixture.h"

namespace tess {
namespace {

using Handler = void (TForm1::*)();

// The starting entries are not part of the row; they are passed to Check and shared by the whole
// table. Positions count from 0.
struct EditCase {
    const char* name;
    Handler handler;
    int selectedBefore; // -1: none
    std::vector<WideString> listAfter;
    int selectedAfter;
    const char* message; // nullptr: none
};

// The selection follows a moved entry: Up on C swaps positions 2 and 1, giving A, C, B with 1
// selected. Delete keeps the position, which then holds the next entry, so deleting B leaves C
// selected at 1. Deleting the last entry falls back to the new last one, from 2 to 1.
const EditCase kThreeEntryCases[] = {
    {"Up on A", &TForm1::OnUp, 0, {u"A", u"B", u"C"}, 0, "Item is on the top."},
    {"Up on B", &TForm1::OnUp, 1, {u"B", u"A", u"C"}, 0, nullptr},
    {"Up on C", &TForm1::OnUp, 2, {u"A", u"C", u"B"}, 1, nullptr},
    {"Down on A", &TForm1::OnDown, 0, {u"B", u"A", u"C"}, 1, nullptr},
    {"Down on B", &TForm1::OnDown, 1, {u"A", u"C", u"B"}, 2, nullptr},
    {"Down on C", &TForm1::OnDown, 2, {u"A", u"B", u"C"}, 2, "Item is on the bottom."},
    {"Delete A", &TForm1::OnDelete, 0, {u"B", u"C"}, 0, nullptr},
    {"Delete B", &TForm1::OnDelete, 1, {u"A", u"C"}, 1, nullptr},
    {"Delete C", &TForm1::OnDelete, 2, {u"A", u"B"}, 1, nullptr},
    {"Up unselected", &TForm1::OnUp, -1, {u"A", u"B", u"C"}, -1, "An item must be selected!"},
    {"Down unselected", &TForm1::OnDown, -1, {u"A", u"B", u"C"}, -1, "An item must be selected!"},
    {"Delete unselected", &TForm1::OnDelete, -1, {u"A", u"B", u"C"}, -1, "An item must be selected!"},
    {"Clear All, none selected", &TForm1::OnClearAll, -1, {}, -1, nullptr},
    {"Clear All, B selected", &TForm1::OnClearAll, 1, {}, -1, nullptr},
};

// Up and Down report the single item before they look at the selection, so both rows of each give
// the same message. Delete works on a single entry and asks only for a selection.
const EditCase kSingleEntryCases[] = {
    {"Up on A", &TForm1::OnUp, 0, {u"A"}, 0, "There is only one item in the list."},
    {"Up unselected", &TForm1::OnUp, -1, {u"A"}, -1, "There is only one item in the list."},
    {"Down on A", &TForm1::OnDown, 0, {u"A"}, 0, "There is only one item in the list."},
    {"Down unselected", &TForm1::OnDown, -1, {u"A"}, -1, "There is only one item in the list."},
    {"Delete A", &TForm1::OnDelete, 0, {}, -1, nullptr},
    {"Delete unselected", &TForm1::OnDelete, -1, {u"A"}, -1, "An item must be selected!"},
    {"Clear All", &TForm1::OnClearAll, 0, {}, -1, nullptr},
};

// An empty list is reported ahead of the missing selection, while Clear All has nothing to refuse
// and stays silent.
const EditCase kEmptyListCases[] = {
    {"Up", &TForm1::OnUp, -1, {}, -1, "There are no items in the list."},
    {"Down", &TForm1::OnDown, -1, {}, -1, "There are no items in the list."},
    {"Delete", &TForm1::OnDelete, -1, {}, -1, "There are no items in the list."},
    {"Clear All", &TForm1::OnClearAll, -1, {}, -1, nullptr},
};

class ListEditsTest : public FileListTest {
protected:
    void Check(const std::vector<WideString>& before, const EditCase& c)
    {
        SCOPED_TRACE(c.name);
        SetList(before, c.selectedBefore);
        // All rows of a table share one window and platform, so messages of the row before must go
        // first.
        platform.messages.clear();
        const int replacementsBefore = list.replacements;
        (form.*c.handler)();
        EXPECT_EQ(list.items, c.listAfter);
        EXPECT_EQ(list.selected, c.selectedAfter);
        if (c.message) {
            // A failed ASSERT leaves only this function, so the remaining rows of the table still
            // run.
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(platform.messages[0].Text(), c.message);
            EXPECT_EQ(platform.messages[0].Caption(), "Error");
            EXPECT_EQ(platform.messages[0].flags, MessageStyle::Ok);
            EXPECT_EQ(list.replacements, replacementsBefore) << "a refused edit rebuilt the list";
        } else {
            EXPECT_TRUE(platform.messages.empty());
        }
    }
};

TEST_F(ListEditsTest, ThreeEntries)
{
    for (const EditCase& c : kThreeEntryCases)
        Check({u"A", u"B", u"C"}, c);
}

TEST_F(ListEditsTest, SingleEntry)
{
    for (const EditCase& c : kSingleEntryCases)
        Check({u"A"}, c);
}

TEST_F(ListEditsTest, EmptyList)
{
    for (const EditCase& c : kEmptyListCases)
        Check({}, c);
}

// Equal entries are told apart by position: the selection follows the moved
// one, not the first entry with its text.
TEST_F(ListEditsTest, EqualEntriesGoByPosition)
{
    // The texts are the same before and after, so only the selection shows the move. A lookup by
    // text would find the first X and refuse it as already on top.
    Check({u"X", u"X"}, {"Up on the second X", &TForm1::OnUp, 1, {u"X", u"X"}, 0, nullptr});
    // A lookup by text would delete the first X and leave Y, X.
    Check({u"X", u"Y", u"X"}, {"Delete the last X", &TForm1::OnDelete, 2, {u"X", u"Y"}, 1, nullptr});
    Check({u"X", u"Y", u"X"}, {"Down on the first X", &TForm1::OnDown, 0, {u"Y", u"X", u"X"}, 1, nullptr});
}

TEST_F(ListEditsTest, ExchangeKeepsThePairWhateverItsLength)
{
    // Thousands of characters and a non-ASCII path show that the exchange neither cuts nor alters
    // an entry.
    const WideString longA(5000, u'a');
    const WideString longB = u"/data/" + WideString(1100, u'\u00E9') + u"/b.bin";

    SetList({u"/x", longA, longB}, 2);
    form.OnUp();
    EXPECT_EQ(list.items, (std::vector<WideString>{u"/x", longB, longA}));
    EXPECT_EQ(list.selected, 1);
    // The two fields keep the pair as it stood before the exchange, upper entry first. After the
    // Down below they are the other way round, because longB was then the upper one.
    EXPECT_EQ(form.UpperEntry, longA);
    EXPECT_EQ(form.LowerEntry, longB);

    form.OnDown();
    EXPECT_EQ(list.items, (std::vector<WideString>{u"/x", longA, longB}));
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(form.UpperEntry, longB);
    EXPECT_EQ(form.LowerEntry, longA);
    EXPECT_TRUE(platform.messages.empty());
}

} // namespace
} // namespace tess
