// The POSIX file layer against failures that only a file system can produce:
// a read error part-way through a file, a write that takes nothing, a close
// that fails (as network file systems report a full quota).
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "common/Unit3.h"
#include "faultfs/FaultFsMount.h"
#include "platform/posix/PosixFiles.h"

namespace tess {
namespace {

// Runs the POSIX file layer on files inside a FaultFsMount, which sits at "mnt" in a temporary
// folder made afresh for each test. SetUp makes the folder, then the mount, and skips the test
// with the mount's own reason if mounting did not work. The tests reach their files through
// Name(), and the leaf name picks the failure they meet.
class FaultFsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tess-faultfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_mount = std::make_unique<FaultFsMount>(m_dir + "/mnt");
        if (!m_mount->Mounted())
            GTEST_SKIP() << m_mount->Why();
    }
    void TearDown() override
    {
        // Unmounted first, so that remove_all() does not walk into the mounted file system.
        m_mount.reset();
        std::filesystem::remove_all(m_dir);
    }
    WideString Name(const std::string& leaf) const { return AnsiToWide(m_mount->Path(leaf)); }

    std::string m_dir;
    std::unique_ptr<FaultFsMount> m_mount;
    posix::PosixFileSystem m_files;
};

TEST_F(FaultFsTest, AReadErrorPartWayKeepsTheSystemsWording)
{
    ASSERT_EQ(m_files.MeasureSize(Name("read-error.bin")), 200'000u);
    const auto in = m_files.OpenInput(Name("read-error.bin"));
    ASSERT_NE(in, platform::kInvalidFile);
    std::string buffer(150'000, '\0');
    std::int64_t total = 0;
    std::int64_t n = 0;
    // At most 65'535 bytes a call, so the 100'000 good bytes take at least two reads. The loop
    // also ends on -1, and n keeps that value for the check below.
    while ((n = m_files.Read(in, buffer.data(), 65'535)) > 0)
        total += n;
    EXPECT_EQ(total, 100'000);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(m_files.LastErrorText(), "Input/output error");
    m_files.Close(in);
}

TEST_F(FaultFsTest, AWriteCanTakeNothing)
{
    const auto out = m_files.CreateOutput(Name("takes-nothing.bin")).file;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Write("abc", 3), 0);
}

// A device may take every write and fail only when the output is flushed or
// closed; the output must then not take its name.
TEST_F(FaultFsTest, AFlushOrCloseCanFailAfterTheWritesWentThrough)
{
    const struct {
        const char* leaf;
        const char* reason;
    } cases[] = {
        {"fails-on-flush.bin", "Input/output error"},
        {"fails-on-close.bin", "Disk quota exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        const auto out = m_files.CreateOutput(Name(c.leaf)).file;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("abc", 3), 3);
        const platform::OutputOutcome sealed = out->Seal();
        EXPECT_EQ(sealed.end, platform::OutputEnd::NotSaved);
        EXPECT_EQ(sealed.reason, c.reason);
        EXPECT_EQ(out->Commit().end, platform::OutputEnd::NotSaved);
        EXPECT_EQ(m_files.Status(Name(c.leaf)).kind, platform::FileKind::Missing);
    }
    EXPECT_TRUE(m_files.Close(platform::kInvalidFile));
}
} // namespace
} // namespace tess
