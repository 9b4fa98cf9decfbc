// What the POSIX layer's output asks of the system, on real files, seen
// through a recording seam around its calls: the data flushed, the rename
// and then the folder flushed; the replaced file's owner, permissions, ACL
// and extended attributes kept; a file born private where O_TMPFILE is
// missing; what the rename would refuse refused before the join; and the
// temporary files of a killed join removed by the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/Utf.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/PosixOutput.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using platform::OutputEnd;

// The output's system calls, noted in order and passed on, with the folder
// told from the file by the descriptor that the folder's openat used.
struct Recorder {
    static inline std::vector<std::string> calls;
    static inline bool refuseTmpfile = false; // a file system without O_TMPFILE
    static inline int folder = -1;

    static int OpenAt(int dir, const char* name, int flags, mode_t mode)
    {
        folder = dir;
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            calls.push_back("openat nameless");
            if (refuseTmpfile)
                return errno = EOPNOTSUPP, -1;
        } else {
            calls.push_back("openat named");
        }
        return ::openat(dir, name, flags, mode);
    }
    static int LinkAt(int from, const char* a, int to, const char* b, int flags)
    {
        calls.push_back("linkat");
        return ::linkat(from, a, to, b, flags);
    }
    static int RenameAt(int from, const char* a, int to, const char* b)
    {
        calls.push_back("renameat");
        return ::renameat(from, a, to, b);
    }
    static int Fsync(int fd)
    {
        calls.push_back(fd == folder ? "fsync folder" : "fsync file");
        return ::fsync(fd);
    }
    static int Fdatasync(int fd)
    {
        calls.push_back(fd == folder ? "fdatasync folder" : "fdatasync file");
        return ::fdatasync(fd);
    }
    static posix::OutputCalls Calls() { return {&OpenAt, &LinkAt, &RenameAt, &Fsync, &Fdatasync}; }
    static void Reset(bool noTmpfile = false)
    {
        calls.clear();
        refuseTmpfile = noTmpfile;
        folder = -1;
    }
};

class PosixOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Recorder::Reset();
        std::string pattern = (fs::temp_directory_path() / "tess-output-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    WideString Name(const std::string& leaf) const { return platform::FromUtf8((m_dir / leaf).string()); }
    std::string Path(const std::string& leaf) const { return (m_dir / leaf).string(); }
    void Write(const std::string& leaf, const std::string& bytes) const
    {
        std::ofstream(m_dir / leaf, std::ios::binary) << bytes;
    }
    std::string Contents(const std::string& leaf) const
    {
        std::ifstream in(m_dir / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Leaves() const
    {
        std::vector<std::string> leaves;
        for (const auto& entry : fs::directory_iterator(m_dir))
            leaves.push_back(entry.path().filename().string());
        std::sort(leaves.begin(), leaves.end());
        return leaves;
    }
    // The one temporary file of a join in the folder, or "".
    std::string Temporary() const
    {
        for (const std::string& leaf : Leaves())
            if (leaf.ends_with(".tmp"))
                return leaf;
        return {};
    }
    mode_t Mode(const std::string& leaf) const
    {
        struct stat st {};
        return ::stat(Path(leaf).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    fs::path m_dir;
    posix::PosixFileSystem m_files{posix::KernelCopyCalls::System(), Recorder::Calls()};
};

// The data reaches the device before the file takes the name, and the
// rename reaches it with the folder before the commit is done.
TEST_F(PosixOutputTest, FlushesTheDataThenRenamesThenFlushesTheFolder)
{
    const struct {
        const char* what;
        bool noTmpfile;
        std::vector<std::string> calls;
    } cases[] = {
        {"a nameless file, named at the end",
         false,
         {"openat nameless", "fdatasync file", "linkat", "renameat", "fsync folder"}},
        {"no O_TMPFILE: a hidden name from the start",
         true,
         {"openat nameless", "openat named", "fdatasync file", "renameat", "fsync folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder::Reset(c.noTmpfile);
        const auto out = m_files.CreateOutput(Name("joined")).file;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("joined", 6), 6);
        EXPECT_EQ(out->Commit().end, OutputEnd::Saved);
        EXPECT_EQ(Recorder::calls, c.calls);
        EXPECT_EQ(Contents("joined"), "joined");
        EXPECT_EQ(Leaves(), std::vector<std::string>{"joined"});
    }
}

// Where O_TMPFILE is missing, the file is seen in the folder while the join
// writes it: two joins into one name each have one of their own, and it is
// born with the permissions of the file it replaces, or none for others.
TEST_F(PosixOutputTest, WithoutNamelessFilesEachOutputIsPrivateAndItsOwn)
{
    Recorder::Reset(true);
    Write("secret", "old");
    ASSERT_EQ(::chmod(Path("secret").c_str(), 0600), 0);
    const struct {
        const char* leaf;
        mode_t during;
    } cases[] = {{"secret", 0600}, {"new", 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        const auto first = m_files.CreateOutput(Name(c.leaf)).file;
        const auto second = m_files.CreateOutput(Name(c.leaf)).file;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr) << "a second join into the name found the first one's file";
        std::vector<std::string> temporaries;
        for (const std::string& leaf : Leaves())
            if (leaf.ends_with(".tmp"))
                temporaries.push_back(leaf);
        ASSERT_EQ(temporaries.size(), 2u);
        for (const std::string& leaf : temporaries)
            EXPECT_EQ(Mode(leaf), c.during) << leaf;
        EXPECT_EQ(first->Write("first", 5), 5);
        EXPECT_EQ(second->Write("second", 6), 6);
        EXPECT_EQ(second->Commit().end, OutputEnd::Saved);
        EXPECT_EQ(first->Commit().end, OutputEnd::Saved);
        EXPECT_EQ(Contents(c.leaf), "first");
    }
    EXPECT_EQ(Mode("secret"), 0600);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(Mode("new"), 0666 & ~mask) << "a new output has the permissions of a file the user makes";
    EXPECT_EQ(Leaves(), (std::vector<std::string>{"new", "secret"}));
}

// The replaced file's owner, permission bits, named ACL entries and
// extended attributes stay with the name, as a copy that preserves all keeps
// them.
TEST_F(PosixOutputTest, TheReplacementKeepsOwnerModeAclAndExtendedAttributes)
{
    Write("kept", "old");
    const std::string path = Path("kept");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (::setxattr(path.c_str(), "user.origin", "parts", 5, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system takes no user.* attributes: " << std::strerror(errno);
    if (std::system(("setfacl -m u:1234:rw '" + path + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "setfacl is missing or the file system takes no ACLs";
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 4321), 0);
    }
    char acl[256];
    const ssize_t aclSize = ::getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
    ASSERT_GT(aclSize, 0);
    struct stat original {};
    ASSERT_EQ(::stat(path.c_str(), &original), 0);

    for (const bool noTmpfile : {false, true}) {
        SCOPED_TRACE(noTmpfile ? "without O_TMPFILE" : "O_TMPFILE");
        Recorder::Reset(noTmpfile);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const auto out = m_files.CreateOutput(Name("kept")).file;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("new", 3), 3);
        EXPECT_EQ(out->Commit().end, OutputEnd::Saved);
        EXPECT_EQ(Contents("kept"), "new");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "not replaced";
        EXPECT_EQ(after.st_mode & 07777, original.st_mode & 07777);
        if (root) {
            EXPECT_EQ(after.st_uid, 1234u);
            EXPECT_EQ(after.st_gid, 4321u);
        }
        char value[16] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 5);
        EXPECT_EQ(std::string(value, 5), "parts");
        char aclAfter[256];
        const ssize_t aclAfterSize = ::getxattr(path.c_str(), "system.posix_acl_access", aclAfter, sizeof aclAfter);
        ASSERT_EQ(aclAfterSize, aclSize) << "the named ACL entry was lost";
        EXPECT_EQ(std::string(aclAfter, static_cast<std::size_t>(aclAfterSize)),
                  std::string(acl, static_cast<std::size_t>(aclSize)));
    }
}

// What would fail only at the end fails at the start: a loop of links as the
// name (never replaced by a regular file), a file that is a bind mount of
// its own, a file of another user in a sticky folder not ours.
TEST_F(PosixOutputTest, ALoopOfLinksIsRefusedNotReplaced)
{
    fs::create_symlink(m_dir / "loop-b", m_dir / "loop-a");
    fs::create_symlink(m_dir / "loop-a", m_dir / "loop-b");
    EXPECT_EQ(m_files.CreateOutput(Name("loop-a")).file, nullptr);
    EXPECT_EQ(m_files.LastErrorText(), std::strerror(ELOOP));
    EXPECT_TRUE(fs::is_symlink(m_dir / "loop-a"));
    EXPECT_EQ(Temporary(), "");
}

TEST_F(PosixOutputTest, AFileThatIsABindMountIsRefused)
{
    Write("source", "bound");
    Write("mounted", "old");
    if (::mount(Path("source").c_str(), Path("mounted").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a bind mount needs mount rights here: " << std::strerror(errno);
    const platform::NewOutput created = m_files.CreateOutput(Name("mounted"));
    const std::string reason = m_files.LastErrorText();
    ::umount(Path("mounted").c_str());
    EXPECT_EQ(created.file, nullptr);
    EXPECT_EQ(reason, std::strerror(EXDEV));
    EXPECT_EQ(Contents("mounted"), "old");
    EXPECT_EQ(Temporary(), "");
}

// On an overlay (a container's root, a live system) a file of the lower
// layer has that layer's device number, unlike its folder; the rename over
// it works all the same, and so the join is not refused.
TEST_F(PosixOutputTest, AFileOfAnOverlaysLowerLayerIsReplaced)
{
    for (const char* folder : {"lower", "upper", "work", "merged"})
        fs::create_directory(m_dir / folder);
    // The lower layer on a file system of its own, as an image's is.
    const bool ownLower = ::mount("tessaline-lower", Path("lower").c_str(), "tmpfs", 0, "size=1m") == 0;
    Write("lower/old", "old");
    const std::string options = "lowerdir=" + Path("lower") + ",upperdir=" + Path("upper") + ",workdir=" + Path("work");
    if (::mount("overlay", Path("merged").c_str(), "overlay", 0, options.c_str()) != 0) {
        const int error = errno;
        if (ownLower)
            ::umount(Path("lower").c_str());
        GTEST_SKIP() << "an overlay cannot be mounted here: " << std::strerror(error);
    }
    struct stat file {
    }, folder{};
    const bool differ = ::stat(Path("merged/old").c_str(), &file) == 0 &&
                        ::stat(Path("merged").c_str(), &folder) == 0 && file.st_dev != folder.st_dev;
    auto out = m_files.CreateOutput(Name("merged/old")).file;
    const bool saved = out && out->Write("new", 3) == 3 && out->Commit().end == OutputEnd::Saved;
    out.reset(); // it holds the folder open
    const std::string contents = Contents("merged/old");
    ::umount(Path("merged").c_str());
    if (ownLower)
        ::umount(Path("lower").c_str());
    EXPECT_TRUE(saved) << m_files.LastErrorText();
    EXPECT_EQ(contents, "new");
    if (!differ)
        std::cout << "note: this overlay gives its lower files the folder's device number\n";
}

TEST_F(PosixOutputTest, AnotherUsersFileInAStickyFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as two other users";
    ASSERT_EQ(::chmod(m_dir.c_str(), 0711), 0);
    fs::create_directory(m_dir / "sticky");
    ASSERT_EQ(::chmod(Path("sticky").c_str(), 01777), 0);
    Write("sticky/theirs", "old");
    ASSERT_EQ(::chown(Path("sticky/theirs").c_str(), 1234, 1234), 0);
    ASSERT_EQ(::chmod(Path("sticky/theirs").c_str(), 0666), 0);
    // A child that is a third user: the rename over their file would fail.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(4321, 4321, 4321) != 0 || ::setresuid(4321, 4321, 4321) != 0)
            ::_exit(2);
        posix::PosixFileSystem files;
        const bool refused = !files.CreateOutput(Name("sticky/theirs")).file;
        ::_exit(refused && files.LastErrorText() == std::strerror(EPERM) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become another user; 1: not refused";
    EXPECT_EQ(Contents("sticky/theirs"), "old");
}

// A join killed with its temporary file in the folder (named: no O_TMPFILE,
// or sealed) leaves it behind; the next join into the folder removes it.
// The file of a join still running, and files that are not ours, stay.
TEST_F(PosixOutputTest, TheNextJoinRemovesTheLeftoversOfAKilledOne)
{
    Recorder::Reset(true);
    Write(".notes.txt.tmp", "not ours");
    Write("movie.0123456789abcdef.tmp", "not ours either");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto out = m_files.CreateOutput(Name("movie.mkv")).file;
        const bool wrote = out && out->Write("partial", 7) == 7;
        (void)!::write(ready[1], wrote ? "y" : "n", 1);
        ::pause(); // killed here, mid-join
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    const auto running = m_files.CreateOutput(Name("running.bin")).file;
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Leaves().size(), 4u) << "the child's file went while the child runs";

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto next = m_files.CreateOutput(Name("other.bin")).file;
    ASSERT_NE(next, nullptr);
    std::vector<std::string> leaves = Leaves();
    EXPECT_EQ(
        std::count_if(leaves.begin(), leaves.end(), [](const std::string& l) { return l.starts_with(".movie.mkv."); }),
        0)
        << "the killed join's file is still there";
    EXPECT_EQ(leaves.size(), 4u) << "the running join's file, the next one's, and the two that are not ours";
    EXPECT_EQ(running->Write("x", 1), 1);
    EXPECT_EQ(running->Commit().end, OutputEnd::Saved);
    EXPECT_EQ(Contents("running.bin"), "x");
}

} // namespace
} // namespace tess
