// Which files of a folder that comes in whole may be parts: the same rule for
// every platform, whatever the file system marks.
#include <gtest/gtest.h>

#include "filelist/FolderParts.h"

namespace tess {
namespace {

TEST(FolderPartsTest, LeavesOutHiddenDotAndChecksumFiles)
{
    struct Case {
        const char16_t* name;
        bool hidden;
        bool part;
    };
    const Case cases[] = {
        {u"x.7z.001", false, true},
        {u"part10", false, true},
        {u"x.7z.001", true, false}, // marked hidden or system
        {u".x.7z.001", false, false},
        {u".directory", false, false},
        {u"x.sfv", false, false},
        {u"x.7z.md5", false, false},
        {u"x.7z.MD5", false, false},
        {u"x.sha1", false, false},
        {u"x.Sha256", false, false},
        {u"x.sha512", false, false},
        {u"x.7z.crc", false, false},
        {u"SHA256SUMS", false, false},
        {u"MD5SUMS", false, false},
        {u"B2SUMS", false, false},
        {u"x.7z.sha256sum", false, false},
        {u"x.7z.sha3", false, false},
        {u"x.7z.b2", false, false},
        {u"x.7z.sha384", false, false},
        // What systems leave in folders, and recovery files.
        {u"Thumbs.db", false, false},
        {u"thumbs.db", false, false},
        {u"ehthumbs.db", false, false},
        {u"desktop.ini", false, false},
        {u"Desktop.ini", false, false},
        {u".DS_Store", false, false},
        {u"._x.7z.001", false, false},
        {u"x.7z.par2", false, false},
        {u"x.7z.vol00+01.PAR2", false, false},
        // Names that only look alike are parts.
        {u"x.md5.001", false, true},
        {u"x.sha", false, true},
        {u"x.sha2566", false, true},
        {u"SUMS.001", false, true},
        {u"x.", false, true},
        {u"x.md", false, true},
        {u"Thumbs.db.001", false, true},
        {u"x.par", false, true},
    };
    for (const Case& c : cases) {
        const WideString name = c.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()) + (c.hidden ? " (hidden)" : ""));
        EXPECT_EQ(MayBeAPart({u"/dir/" + name, name, c.hidden, false}), c.part);
    }
}

} // namespace
} // namespace tess
