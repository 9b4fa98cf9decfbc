// The mark of origin under Windows (Wine in the tests): the zone a
// Zone.Identifier stream names, and the join's output taking the strongest
// of its inputs' marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TestFolder.h"
#include "platform/win32/WinApi.h"
#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"
#include "platform/win32/WinZoneMark.h"

namespace tess::win32 {
namespace {

namespace fs = std::filesystem;

// Section and key names match in any case, blanks around the key and its value are ignored, and
// the last line needs no line end. A ZoneId before any section or under another one does not
// count, so "[Other]" with 3 followed by an empty "[ZoneTransfer]" gives no zone.
TEST(ZoneOfMarkTest, ReadsTheZoneOfTheZoneTransferSection)
{
    const struct {
        const char* text;
        // Zone 0 is a real answer, distinct from nullopt, which stands for a missing, empty,
        // negative or non-numeric ZoneId.
        std::optional<int> zone;
    } cases[] = {
        {"[ZoneTransfer]\r\nZoneId=3\r\n", 3},
        {"[ZoneTransfer]\nReferrerUrl=https://example.org/\nHostUrl=https://example.org/a.001\nZoneId=2\n", 2},
        {"[zonetransfer]\r\n  zoneid = 4 \r\n", 4},
        {"[ZoneTransfer]\r\nZoneId=0", 0},
        {"[Other]\r\nZoneId=3\r\n[ZoneTransfer]\r\n", std::nullopt},
        {"ZoneId=3\r\n", std::nullopt},
        {"[ZoneTransfer]\r\nZoneId=three\r\n", std::nullopt},
        {"[ZoneTransfer]\r\nZoneId=-1\r\n", std::nullopt},
        {"[ZoneTransfer]\r\nZoneId=\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoneOfMark(c.text), c.zone) << c.text;
}

class WinZoneMarkTest : public ::testing::Test {
protected:
    WideString Name(const std::wstring& leaf) const { return m_folder.Name(leaf); }
    void Write(const std::wstring& leaf, const std::string& bytes) const { m_folder.Write(leaf, bytes); }
    // False when the file system keeps no stream beside a file's data.
    bool WriteMark(const std::wstring& leaf, const std::string& text) const
    {
        const UniqueHandle stream(CreateFileW(((m_dir / leaf).wstring() + L":Zone.Identifier").c_str(), GENERIC_WRITE,
                                              0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD done = 0;
        // A failed open ends the chain before WriteFile, and a short write counts as failure too.
        return stream && WriteFile(stream.Get(), text.data(), DWORD(text.size()), &done, nullptr) &&
               done == text.size();
    }
    std::optional<std::string> MarkOf(const std::wstring& leaf) const
    {
        // OPEN_EXISTING keeps the look from creating the very stream it asks about; a missing one
        // gives nullopt.
        const UniqueHandle stream(CreateFileW(((m_dir / leaf).wstring() + L":Zone.Identifier").c_str(), GENERIC_READ,
                                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!stream)
            return std::nullopt;
        std::string text(4096, '\0');
        DWORD done = 0;
        if (!ReadFile(stream.Get(), text.data(), DWORD(text.size()), &done, nullptr))
            return std::nullopt;
        // Cut to the bytes read, or the padding zeros would make every comparison with the written
        // text fail.
        text.resize(done);
        return text;
    }

    const TestFolder m_folder{"tess-zone-"};
    // Declared after m_folder because members are initialised in that order and this one asks it
    // for its path.
    const fs::path m_dir = m_folder.Path();
    WinFileSystem m_files;
};

TEST_F(WinZoneMarkTest, TheOutputTakesTheStrongestMarkOfItsInputs)
{
    // The HostUrl line shows that the whole text is carried over, not just the zone number.
    const std::string internet = "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=https://example.org/setup.exe.002\r\n";
    for (const wchar_t* leaf : {L"setup.exe.001", L"setup.exe.002", L"setup.exe.003", L"plain"})
        Write(leaf, "part");
    {
        // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
        const UniqueHandle folder(CreateFileW(m_dir.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!folder || !KeepsStreams(folder.Get()))
            GTEST_SKIP() << "this file system keeps no stream beside a file's data (Wine's makes a file "
                            "named \"NAME:Zone.Identifier\" instead)";
    }
    // The zones run 2, 3, 1, so the strongest is in the middle and neither the first nor the last
    // input can win by its place.
    ASSERT_TRUE(WriteMark(L"setup.exe.001", "[ZoneTransfer]\r\nZoneId=2\r\n"));
    ASSERT_TRUE(WriteMark(L"setup.exe.002", internet));
    ASSERT_TRUE(WriteMark(L"setup.exe.003", "[ZoneTransfer]\r\nZoneId=1\r\n"));

    // The mark is put on through the output's open handle, before Commit. A failed ASSERT here
    // leaves only the lambda, and the test goes on to its MarkOf check.
    const auto joinInto = [this](const std::wstring& leaf, const std::vector<WideString>& inputs) {
        const auto out = m_files.CreateOutput(Name(leaf)).file;
        ASSERT_NE(out, nullptr);
        m_files.CarryZoneMark(out->Handle(), inputs);
        ASSERT_EQ(out->Commit().end, platform::OutputEnd::Saved);
    };
    joinInto(L"setup.exe", {Name(L"setup.exe.001"), Name(L"setup.exe.002"), Name(L"setup.exe.003")});
    EXPECT_EQ(MarkOf(L"setup.exe"), internet);
    joinInto(L"unmarked", {Name(L"plain")});
    EXPECT_EQ(MarkOf(L"unmarked"), std::nullopt);
}

// Where the volume keeps no streams, the output takes no mark, and no file
// is made beside it (under Wine a stream's name would make one).
TEST_F(WinZoneMarkTest, AVolumeWithoutStreamsTakesNoMark)
{
    {
        const UniqueHandle folder(CreateFileW(m_dir.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ASSERT_TRUE(folder);
        if (KeepsStreams(folder.Get()))
            GTEST_SKIP() << "this volume keeps streams; the case is for one that keeps none";
    }
    Write(L"part.001", "part");
    // The result is ignored: the call may fail, or make a plain file with the stream's name.
    WriteMark(L"part.001", "[ZoneTransfer]\r\nZoneId=3\r\n");
    // Listed after WriteMark, so a file that call made is already counted and only what the join
    // adds shows up as a difference.
    const std::vector<fs::path> before(fs::directory_iterator(m_dir), {});
    const auto out = m_files.CreateOutput(Name(L"part")).file;
    ASSERT_NE(out, nullptr);
    m_files.CarryZoneMark(out->Handle(), {Name(L"part.001")});
    ASSERT_EQ(out->Commit().end, platform::OutputEnd::Saved);
    const std::vector<fs::path> after(fs::directory_iterator(m_dir), {});
    // The one new entry is the output itself; a file made for its mark, or a temporary one left
    // behind, would make it two or more.
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(fs::exists(m_dir / "part"));
}

} // namespace
} // namespace tess::win32
