// The POSIX file layer on real files, beyond the contract of every file layer
// (PosixFilesContractTest.cpp): symbolic links, FIFOs and sockets, the checks
// that must never open a FIFO or block, flags of the descriptors, missing
// folders, file-size limits and in-kernel copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/Utf.h"
#include "platform/posix/PosixFiles.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using platform::FileKind;
using platform::FileSystem;

// The kernel's copy calls, made to refuse or fail with a chosen error, counted.
struct ScriptedCalls {
    static inline int rangeError = 0;  // 0: the real call; -1: copies nothing
    static inline int spliceError = 0; // 0: the real call
    static inline std::vector<std::size_t> rangeLengths;
    static inline int spliceCalls = 0;

    static void Reset()
    {
        rangeError = spliceError = spliceCalls = 0;
        rangeLengths.clear();
    }
    static ssize_t Range(int in, loff_t* inAt, int out, loff_t* outAt, std::size_t length, unsigned flags)
    {
        rangeLengths.push_back(length);
        if (rangeError == -1)
            return 0;
        if (rangeError != 0)
            return errno = rangeError, -1;
        return ::copy_file_range(in, inAt, out, outAt, length, flags);
    }
    static ssize_t Splice(int in, loff_t* inAt, int out, loff_t* outAt, std::size_t length, unsigned flags)
    {
        ++spliceCalls;
        if (spliceError != 0)
            return errno = spliceError, -1;
        return ::splice(in, inAt, out, outAt, length, flags);
    }
    static posix::KernelCopyCalls Calls() { return {&Range, &Splice}; }
};

std::ptrdiff_t OpenDescriptors()
{
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
}

class PosixFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tess-posix-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        Write("regular", "hello");
        Write("empty", "");
        fs::create_directory(m_dir / "directory");
        ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
        fs::create_symlink(m_dir / "regular", m_dir / "link");
        fs::create_symlink(m_dir / "gone", m_dir / "dangling");
        fs::create_hard_link(m_dir / "regular", m_dir / "hardlink");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    WideString Name(const std::string& leaf) const { return platform::FromUtf8((m_dir / leaf).string()); }
    void Write(const std::string& leaf, const std::string& bytes) const
    {
        std::ofstream(m_dir / leaf, std::ios::binary) << bytes;
    }
    std::string Contents(const std::string& leaf) const
    {
        std::ifstream in(m_dir / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    posix::PosixFileSystem m_files;
};

TEST_F(PosixFilesTest, SymbolicLinksShareTheIdentityOfTheirTarget)
{
    EXPECT_EQ(m_files.Status(Name("link")).id, m_files.Status(Name("regular")).id);
}

TEST_F(PosixFilesTest, OpenOutputWaitsForWritesAndRefusesFifos)
{
    const auto output = m_files.CreateOutput(Name("regular")).file;
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(fcntl(static_cast<int>(output->Handle()), F_GETFL) & O_NONBLOCK, 0);

    EXPECT_EQ(m_files.CreateOutput(Name("fifo")).file, nullptr);
    EXPECT_EQ(m_files.LastErrorText(), "Invalid argument");
}

TEST_F(PosixFilesTest, OpenInputTakesLinksButNoFifo)
{
    const auto fd = m_files.OpenInput(Name("link"));
    ASSERT_NE(fd, tess::platform::kInvalidFile);
    // Opened without waiting, read with waiting.
    EXPECT_EQ(fcntl(static_cast<int>(fd), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(static_cast<int>(fd), F_GETFD) & FD_CLOEXEC, 0);
    char buffer[16];
    EXPECT_EQ(m_files.Read(fd, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    m_files.Close(fd);

    const struct {
        const char* leaf;
        const char* reason;
    } refused[] = {
        {"fifo", "Invalid argument"}, // a FIFO with no writer: would block a plain open
        {"dangling", "No such file or directory"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.leaf);
        EXPECT_EQ(m_files.OpenInput(Name(r.leaf)), tess::platform::kInvalidFile);
        EXPECT_EQ(m_files.LastErrorText(), r.reason);
    }
}

// Nothing is created in a folder that does not exist.
TEST_F(PosixFilesTest, RefusesNamesInAMissingFolder)
{
    EXPECT_EQ(m_files.CreateOutput(Name("no-such-dir/out")).file, nullptr);
    EXPECT_EQ(m_files.LastErrorText(), "No such file or directory");
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    const bool written = m_files.WriteWholeFile("no-such-dir/log.txt", "x");
    fs::current_path(before);
    EXPECT_FALSE(written);
}

// Chunks smaller and larger than the pipe the copy goes through.
TEST_F(PosixFilesTest, CopyChunkCopiesInTheKernelUntilTheEnd)
{
    std::string data(3'000'000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    Write("source", data);
    for (const std::uint32_t chunk : {65'535u, 10'000'000u}) {
        SCOPED_TRACE(chunk);
        const auto in = m_files.OpenInput(Name("source"));
        const auto pending = m_files.CreateOutput(Name("copy")).file;
        const auto out = pending->Handle();
        ASSERT_NE(in, tess::platform::kInvalidFile);
        ASSERT_NE(out, tess::platform::kInvalidFile);
        EXPECT_EQ(m_files.Write(out, "head", 4), 4);
        std::int64_t total = 0;
        for (;;) {
            const std::int64_t n = m_files.CopyChunk(in, out, chunk);
            ASSERT_GE(n, 0);
            ASSERT_LE(n, chunk);
            if (n == 0)
                break;
            total += n;
        }
        m_files.Close(in);
        pending->Commit();
        EXPECT_EQ(total, static_cast<std::int64_t>(data.size()));
        EXPECT_EQ(Contents("copy"), "head" + data);
    }
}

// An output the kernel cannot splice into (opened for appending): nothing is
// taken from the input, so a read and a write can carry on from there.
TEST_F(PosixFilesTest, CopyChunkThatCannotBeDoneLeavesTheInputWhereItWas)
{
    const auto in = m_files.OpenInput(Name("regular"));
    const int appending = ::open((m_dir / "appended").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(appending, 0);
    EXPECT_EQ(m_files.CopyChunk(in, platform::FileHandle(appending), 5), FileSystem::kCopyUnsupported);
    char buffer[8] = {};
    EXPECT_EQ(m_files.Read(in, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    m_files.Close(in);
    ::close(appending);
}

// A full disk, as root meets it in CI: a file-size limit with SIGXFSZ ignored.
TEST_F(PosixFilesTest, WritesBeyondTheFileSizeLimitStayShortThenFail)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    const auto pending = m_files.CreateOutput(Name("limited")).file;
    const auto out = pending->Handle();
    const std::int64_t first = m_files.Write(out, "0123456789abcdef", 16);
    const std::int64_t second = m_files.Write(out, "abcdef", 6);
    const std::string reason = m_files.LastErrorText();
    pending->Commit();

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(reason, "File too large");
}

// The kernel copy meets the limit part-way, by copy_file_range() and by splice
// where the first refuses: it reports what reached the output, fails on the
// next call, and leaves the input at the first byte not written.
TEST_F(PosixFilesTest, KernelCopyBeyondTheFileSizeLimitGivesBackWhatDidNotFit)
{
    const std::string data(200'000, 'x');
    Write("source", data + "tail");
    for (const int rangeError : {0, EXDEV}) {
        SCOPED_TRACE(rangeError);
        ScriptedCalls::Reset();
        ScriptedCalls::rangeError = rangeError;
        posix::PosixFileSystem files(ScriptedCalls::Calls());
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = 100'000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

        const auto in = files.OpenInput(Name("source"));
        const auto pending = files.CreateOutput(Name("limited")).file;
        const auto out = pending->Handle();
        const std::int64_t first = files.CopyChunk(in, out, 10'000'000);
        const std::int64_t second = files.CopyChunk(in, out, 10'000'000);
        const std::string reason = files.LastErrorText();
        std::string rest(300'000, '\0');
        rest.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, files.Read(in, rest.data(), 300'000))));
        files.Close(in);
        pending->Commit();

        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(first, 100'000);
        EXPECT_EQ(second, -1);
        EXPECT_EQ(reason, "File too large");
        EXPECT_EQ(rest, data.substr(100'000) + "tail");
        EXPECT_EQ(Contents("limited"), data.substr(0, 100'000));
        EXPECT_EQ(ScriptedCalls::spliceCalls > 0, rangeError != 0);
    }
}

// The order of the ways to copy: copy_file_range(), then splice() where it
// refuses, then "unsupported" (a read and a write) where both refuse. A real
// failure of either is reported, never passed on to the next way.
TEST_F(PosixFilesTest, KernelCopyFallsBackOnlyWhereTheKernelRefuses)
{
    const std::string data(150'000, 'd');
    Write("source", data);
    const struct {
        const char* what;
        int rangeError; // -1: copy_file_range() copies nothing at all
        int spliceError;
        std::int64_t result;
        bool spliced;
        const char* reason;
    } cases[] = {
        {"copy_file_range copies", 0, 0, 150'000, false, ""},
        {"other file systems: splice copies", EXDEV, 0, 150'000, true, ""},
        {"no such call: splice copies", ENOSYS, 0, 150'000, true, ""},
        {"not on this file system: splice copies", EOPNOTSUPP, 0, 150'000, true, ""},
        {"a file that reports no size: splice looks again", -1, 0, 150'000, true, ""},
        {"both refuse", EINVAL, EINVAL, FileSystem::kCopyUnsupported, true, ""},
        {"both refuse, a sandbox", EPERM, ENOSYS, FileSystem::kCopyUnsupported, true, ""},
        {"copy_file_range fails", EIO, 0, -1, false, "Input/output error"},
        {"splice fails", EXDEV, ENOSPC, -1, true, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedCalls::Reset();
        ScriptedCalls::rangeError = c.rangeError;
        ScriptedCalls::spliceError = c.spliceError;
        posix::PosixFileSystem files(ScriptedCalls::Calls());
        const auto in = files.OpenInput(Name("source"));
        const auto pending = files.CreateOutput(Name("copy")).file;
        const auto out = pending->Handle();
        EXPECT_EQ(files.CopyChunk(in, out, 10'000'000), c.result);
        EXPECT_EQ(ScriptedCalls::spliceCalls > 0, c.spliced);
        if (c.result == -1) {
            EXPECT_EQ(files.LastErrorText(), c.reason);
        }
        if (c.result < 0) {
            // Nothing was taken from the input: a read starts at its first byte.
            char first[4] = {};
            EXPECT_EQ(files.Read(in, first, 4), 4);
        }
        files.Close(in);
        pending->Commit();
        EXPECT_EQ(Contents("copy"), c.result == 150'000 ? data : "");
    }
}

// A chunk that starts inside a block ends its first call at the next block
// boundary, so that the rest of the chunk can share whole blocks.
TEST_F(PosixFilesTest, KernelCopyAlignsItsFirstCallToABlock)
{
    std::string data(100'000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 253);
    Write("source", data);
    ScriptedCalls::Reset();
    posix::PosixFileSystem files(ScriptedCalls::Calls());
    const auto in = files.OpenInput(Name("source"));
    const auto pending = files.CreateOutput(Name("copy")).file;
    const auto out = pending->Handle();
    struct stat st {};
    ASSERT_EQ(fstat(static_cast<int>(out), &st), 0);
    const auto block = static_cast<std::size_t>(st.st_blksize);
    ASSERT_LT(block, 40'000u);
    const std::int64_t counts[] = {
        files.CopyChunk(in, out, 5000), // from 0: no head to align
        files.CopyChunk(in, out, 35'000),
        files.CopyChunk(in, out, 10'000'000),
    };
    files.Close(in);
    pending->Commit();
    EXPECT_EQ(counts[0], 5000);
    EXPECT_EQ(counts[1], 35'000);
    EXPECT_EQ(counts[2], 60'000);
    EXPECT_EQ(Contents("copy"), data);
    ASSERT_GE(ScriptedCalls::rangeLengths.size(), 4u);
    EXPECT_EQ(ScriptedCalls::rangeLengths[0], 5000u);
    EXPECT_EQ(ScriptedCalls::rangeLengths[1], block - 5000 % block);
    EXPECT_EQ(ScriptedCalls::rangeLengths[2], 35'000 - (block - 5000 % block));
    EXPECT_EQ(ScriptedCalls::rangeLengths[3], block - 40'000 % block);
}

// A name with no bytes of its own names no file, never a shorter one: a NUL
// would end "regular\0x" at "regular", and a lone surrogate has no UTF-8.
TEST_F(PosixFilesTest, NamesWithoutBytesNameNoFile)
{
    for (const WideString& name : {Name("regular") + std::u16string(1, u'\0') + u"x", Name("regular") + u"\xD800"}) {
        SCOPED_TRACE(platform::ToUtf8(name));
        EXPECT_EQ(m_files.Status(name).kind, FileKind::Missing);
        EXPECT_FALSE(m_files.CanOpenForReading(name));
        EXPECT_FALSE(m_files.MeasureSize(name).has_value());
        EXPECT_EQ(m_files.OpenInput(name), platform::kInvalidFile);
        EXPECT_EQ(m_files.CreateOutput(name).file, nullptr);
        EXPECT_FALSE(m_files.ListRegularFiles(name + u"/").has_value());
    }
    EXPECT_EQ(Contents("regular"), "hello");
}

// A folder lists every regular file, dot files too, with its name; a name that
// is not UTF-8 is marked, shown with U+FFFD.
TEST_F(PosixFilesTest, FolderListingMarksNamesThatAreNotUtf8)
{
    fs::create_directory(m_dir / "parts");
    for (const char* leaf : {"parts/p.001", "parts/.hidden", "parts/caf\xE9", "parts/x\xC0\x80"})
        Write(leaf, "x");
    const auto listed = m_files.ListRegularFiles(Name("parts"));
    ASSERT_TRUE(listed.has_value());
    std::map<WideString, bool> undecodable;
    for (const platform::FolderEntry& entry : *listed) {
        EXPECT_EQ(entry.path, Name("parts/") + entry.name);
        EXPECT_FALSE(entry.hidden);
        undecodable[entry.name] = entry.undecodable;
    }
    const std::map<WideString, bool> expected = {
        {u"p.001", false}, {u".hidden", false}, {u"caf\uFFFD", true}, {u"x\uFFFD\uFFFD", true}};
    EXPECT_EQ(undecodable, expected);
}

// A folder lists the regular files in it and those its links lead to; a
// folder, a FIFO and a dangling link are left out.
TEST_F(PosixFilesTest, FolderListingFollowsLinksToRegularFilesOnly)
{
    fs::create_symlink(m_dir / "directory", m_dir / "link-to-directory");
    fs::create_symlink(m_dir / "fifo", m_dir / "link-to-fifo");
    const auto listed = m_files.ListRegularFiles(Name(""));
    ASSERT_TRUE(listed.has_value());
    std::vector<WideString> names;
    for (const platform::FolderEntry& entry : *listed)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<WideString>{u"empty", u"hardlink", u"link", u"regular"}));
}

// One look at each name, and one open of each regular file when asked: a
// FIFO, a folder and a name that leads nowhere are never opened. A long list
// is measured on several threads and still answers in its own order.
TEST_F(PosixFilesTest, MeasureFilesLooksAtEachNameAndOpensOnlyRegularFiles)
{
    const platform::FileStatus regular = m_files.Status(Name("regular"));
    const struct {
        const char* leaf;
        FileKind look;
        std::optional<std::uint64_t> openedSize; // nullopt: not opened
    } cases[] = {
        {"regular", FileKind::Regular, 5},
        {"empty", FileKind::Regular, 0},
        {"link", FileKind::Regular, 5},
        {"hardlink", FileKind::Regular, 5},
        {"directory", FileKind::Directory, std::nullopt},
        {"fifo", FileKind::Other, std::nullopt},
        {"dangling", FileKind::Missing, std::nullopt},
        {"missing", FileKind::Missing, std::nullopt},
    };
    // Long enough to be shared among threads.
    constexpr std::size_t kRounds = 300;
    std::vector<WideString> names;
    for (std::size_t round = 0; round < kRounds; ++round)
        for (const auto& c : cases)
            names.push_back(Name(c.leaf));
    const auto descriptorsBefore = OpenDescriptors();
    for (const bool open : {false, true}) {
        const auto measured = m_files.MeasureFiles(names, open);
        ASSERT_EQ(measured.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto& c = cases[i % std::size(cases)];
            SCOPED_TRACE(std::string(c.leaf) + (open ? ", opened" : ", looked at") + " #" + std::to_string(i));
            EXPECT_EQ(measured[i].look.kind, c.look);
            const bool opened = measured[i].opened.has_value();
            EXPECT_EQ(opened, open && c.openedSize.has_value());
            if (!opened)
                continue;
            EXPECT_EQ(measured[i].opened->kind, FileKind::Regular);
            EXPECT_EQ(measured[i].opened->size, *c.openedSize);
            if (std::string(c.leaf) != "empty") {
                EXPECT_EQ(measured[i].opened->id, regular.id);
            }
        }
        if (::testing::Test::HasFailure())
            break;
    }
    // Nothing it opened stays open.
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

// The log is written only into a regular file. A FIFO would block the window
// until a reader came (or feed one that waits), a device would take the text.
TEST_F(PosixFilesTest, WriteWholeFileOpensNothingButARegularFile)
{
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    const std::string socketPath = (m_dir / "socket").string();
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);
    // A reader already waits, so an open that follows the FIFO would not block.
    const int fifoReader = ::open("fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);
    ASSERT_EQ(mkfifo("lonely-fifo", 0600), 0);
    fs::create_symlink("/dev/null", m_dir / "device-link");
    fs::create_symlink("lonely-fifo", m_dir / "fifo-link");

    const struct {
        const char* leaf;
        bool written;
    } cases[] = {
        {"fifo", false},   {"lonely-fifo", false}, {"fifo-link", false}, {"device-link", false},
        {"socket", false}, {"directory", false},   {"link", true},       {"new-log.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leaf);
        EXPECT_EQ(m_files.WriteWholeFile(c.leaf, "Cannot open \"/x\""), c.written);
    }
    char buffer[64];
    const ssize_t fromFifo = ::read(fifoReader, buffer, sizeof buffer);
    ::close(fifoReader);
    ::close(listening);
    fs::current_path(before);
    EXPECT_LE(fromFifo, 0) << "the FIFO was written to";
    EXPECT_EQ(Contents("regular"), "Cannot open \"/x\"") << "through the link to a regular file";
    EXPECT_EQ(Contents("new-log.txt"), "Cannot open \"/x\"");
}

} // namespace
} // namespace tess
