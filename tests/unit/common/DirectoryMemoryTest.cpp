#include <gtest/gtest.h>

#include "common/DirectoryMemory.h"
#include "fake/FakePlatform.h"
#include "shell/Unit1.h"

namespace tess {
namespace {

using fake::FakePlatform;

TEST(DirectoryMemory, MissingKeysGiveEmptyFolders)
{
    FakePlatform platform;
    TForm1 form(platform);
    EXPECT_EQ(form.InputDir, u"");
    EXPECT_EQ(form.OutputDir, u"");
}

TEST(DirectoryMemory, KeyPathsAreTheTwoRememberedFolders)
{
    FakePlatform platform;
    StoreDirectory(platform.settings, kInputDirKey, u"/in/");
    StoreDirectory(platform.settings, kOutputDirKey, u"/out/");
    EXPECT_EQ(
        platform.settings.values.at(u"Software\\Classes\\Interface\\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\\opt\\dir"),
        u"/in/");
    EXPECT_EQ(platform.settings.values.at(
                  u"Software\\Classes\\Interface\\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\\opt\\outputdir"),
              u"/out/");
}

// Stored values of any length come back whole, the empty one included.
TEST(DirectoryMemory, ANewMainWindowRestoresWhatWasStored)
{
    const WideString longDir = u"/" + WideString(300, u'd') + u"/";
    struct Case {
        WideString input;
        WideString output;
    };
    for (const Case& c : {Case{u"", u""}, Case{u"/in/", u"/out/"}, Case{longDir, u"/ä/"},
                          Case{u"/" + WideString(128, u'x') + u"/", u"/" + WideString(129, u'y') + u"/"}}) {
        FakePlatform platform;
        StoreDirectory(platform.settings, kInputDirKey, c.input);
        StoreDirectory(platform.settings, kOutputDirKey, c.output);
        TForm1 form(platform);
        EXPECT_EQ(form.InputDir, c.input);
        EXPECT_EQ(form.OutputDir, c.output);
    }
}

} // namespace
} // namespace tess
