// The catalog's index by name finds exactly the entries that reading every
// entry finds, whether the file system compares names exactly or ignoring
// case, for names with and without numbers.
#include <gtest/gtest.h>

#include "checks/ChecksumCatalog.h"
#include "fake/FakePlatform.h"

namespace tess {
namespace {

CatalogEntry Entry(const WideString& file, const WideString& folder, const WideString& name)
{
    CatalogEntry entry;
    entry.file = file;
    entry.folder = folder;
    entry.name = name;
    return entry;
}

TEST(CatalogIndexTest, FindsWhatReadingEveryEntryFinds)
{
    ChecksumCatalog catalog;
    const WideString folder = u"/in/";
    for (const WideString name : {u"set.bin.001", u"set.bin.002", u"SET.BIN.003", u"set.bin.010", u"readme.txt",
                                  u"README.TXT", u"video.mkv", u"set.bin.001"})
        catalog.entries.push_back(Entry(u"/in/set.sfv", folder, name));
    catalog.entries.push_back(Entry(u"/other/set.sfv", u"/other/", u"set.bin.001"));
    const CatalogIndex index(catalog);
    const WideString names[] = {u"set.bin.001", u"set.bin.003", u"Set.Bin.002", u"set.bin.100", u"set.bin.01",
                                u"readme.txt",  u"ReadMe.txt",  u"video.mkv",   u"missing",     u""};
    for (const bool ignoreCase : {false, true}) {
        fake::FakePlatform platform;
        platform.checks.ignoreCase = ignoreCase;
        for (const WideString& name : names) {
            SCOPED_TRACE(std::string(ignoreCase ? "ignoring case: " : "exactly: ") +
                         std::string(name.begin(), name.end()));
            const auto expected = EntriesNaming(catalog, platform.checks, folder, name);
            const auto found = index.EntriesNaming(platform.checks, folder, name);
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i)
                EXPECT_EQ(found[i].name, expected[i].name);
        }
    }
}

} // namespace
} // namespace tess
