// The output of a join carries the strongest mark of origin of its inputs
// (on Windows the zone of a download), given before it is put in place.
#include "JoinFixture.h"

namespace tess::testing_join {
namespace {

TEST_F(JoinTest, TheOutputCarriesTheStrongestZoneOfItsInputs)
{
    const struct {
        const char* what;
        std::vector<std::optional<int>> zones; // of /in/a, /in/b, /in/c
        std::optional<int> output;
    } cases[] = {
        {"the internet beats the intranet", {2, 3, std::nullopt}, 3},
        {"one marked input marks the output", {std::nullopt, std::nullopt, 1}, 1},
        {"no mark, none given", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform fresh;
        TForm1 window(fresh);
        const char16_t* names[] = {u"/in/a", u"/in/b", u"/in/c"};
        for (std::size_t i = 0; i < 3; ++i)
            fresh.files.AddFile(names[i], "part").zone = c.zones[i];
        fresh.mainWindow->list.items = {names[0], names[1], names[2]};
        fresh.saveAnswers.push_back(Wide(kOut));
        window.OnSaveAs();
        RunProbe(fresh, window);
        fresh.TickUntilStopped(100);
        ASSERT_NE(fresh.files.Find(Wide(kOut)), nullptr);
        EXPECT_EQ(fresh.files.Find(Wide(kOut))->zone, c.output);
        EXPECT_EQ(fresh.files.Contents(Wide(kOut)), "partpartpart");
    }
}

} // namespace
} // namespace tess::testing_join
