#include "FileListFixture.h"

namespace tess {
namespace {

// While a join runs, the list must stay as the join reads it: every list
// handler returns at once, silently.
TEST_F(FileListTest, EveryListHandlerDoesNothingWhileJoining)
{
    const std::pair<const char*, void (TForm1::*)()> handlers[] = {
        {"Add", &TForm1::OnClick},          {"Up", &TForm1::OnUp},
        {"Down", &TForm1::OnDown},          {"Delete", &TForm1::OnDelete},
        {"Clear All", &TForm1::OnClearAll},
    };
    const std::vector<WideString> entries{u"/a", u"/b", u"/c"};
    for (const auto& [name, handler] : handlers) {
        SCOPED_TRACE(name);
        SetList(entries, 1);
        form.Joining = 1;
        form.InputDir = u"/old/";
        platform.openAnswers = {std::vector<WideString>{u"/new/z"}};
        const int replacements = list.replacements;
        (form.*handler)();
        EXPECT_EQ(list.items, entries);
        EXPECT_EQ(list.selected, 1);
        EXPECT_EQ(list.replacements, replacements);
        EXPECT_EQ(form.InputDir, u"/old/");
        EXPECT_EQ(platform.openDialogsCreated, 0);
        EXPECT_TRUE(platform.settings.values.empty());
        EXPECT_TRUE(platform.messages.empty());
    }
}

} // namespace
} // namespace tess
