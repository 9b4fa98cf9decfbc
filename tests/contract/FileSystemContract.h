// What every FileSystem of the platform layer does, on whatever it stores
// files in: the POSIX layer and the Win32 layer on real files, and the fake on
// its own. Each runs these tests through a world of its own:
//
//   struct World {
//       platform::FileSystem& Files();
//       WideString Name(const std::string& leaf);   // "a/b": b in folder a
//       void MakeFile(const std::string& leaf, const std::string& bytes);
//       void MakeDirectory(const std::string& leaf);
//       void MakeHardLink(const std::string& link, const std::string& target);
//       void MakeSparseFile(const std::string& leaf, std::uint64_t size);
//       std::string Contents(const std::string& leaf);
//       std::vector<std::string> Leaves();     // the names in the folder, sorted
//       std::string Reason(Failure failure);   // the system's wording
//       // Names of kinds only this platform has (links, FIFOs, devices).
//       std::vector<KindCase> OwnKinds();
//       // WriteWholeFile with the world's folder as the current one.
//       bool WriteWholeFile(const std::string& leaf, const std::string& bytes);
//       // Until the returned object goes, writes to `leaf` fail; nullptr
//       // where the world cannot make them fail.
//       std::unique_ptr<Undo> FailWritesTo(const std::string& leaf);
//   };
//
// and instantiates the suite with INSTANTIATE_TYPED_TEST_SUITE_P.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace tess::contract {

// The failures whose wording a world names.
enum class Failure {
    OutputIsDirectory,
    InputIsDirectory,
    Missing,
    ThroughRegularFile, // a path that runs through a regular file
    BadHandle,
    WriteToInput,
};

// Undoes what a world did for one test when it goes.
struct Undo {
    explicit Undo(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~Undo() { m_undo(); }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

private:
    std::function<void()> m_undo;
};

// What the layer says of a name when it looks at it.
struct KindCase {
    std::string what;
    WideString name;
    platform::FileKind kind;
    bool readable;
    bool updatable;
    std::optional<std::uint64_t> size;
};

// Runs `call` with `folder` as the current folder, where the log goes.
template <class Call> auto InFolder(const std::filesystem::path& folder, Call&& call)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    auto result = call();
    std::filesystem::current_path(before);
    return result;
}

// The wording of the C library, which the POSIX layer gives and the fake
// copies.
inline std::string PosixWording(Failure failure)
{
    switch (failure) {
    case Failure::OutputIsDirectory:
    case Failure::InputIsDirectory:
        return std::strerror(EISDIR);
    case Failure::Missing:
        return std::strerror(ENOENT);
    case Failure::ThroughRegularFile:
        return std::strerror(ENOTDIR);
    case Failure::BadHandle:
    case Failure::WriteToInput:
        break;
    }
    return std::strerror(EBADF);
}

// The names in a folder of real files, sorted.
inline std::vector<std::string> SortedLeaves(const std::filesystem::path& folder)
{
    std::vector<std::string> leaves;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        leaves.push_back(entry.path().filename().string());
    std::sort(leaves.begin(), leaves.end());
    return leaves;
}

template <class World> class FileSystemContract : public ::testing::Test {
protected:
    FileSystemContract()
    {
        world.MakeFile("regular", "hello");
        world.MakeFile("empty", "");
        world.MakeDirectory("directory");
        world.MakeHardLink("hardlink", "regular");
    }
    platform::FileSystem& Files() { return world.Files(); }
    WideString Name(const std::string& leaf) { return world.Name(leaf); }

    World world;
};

TYPED_TEST_SUITE_P(FileSystemContract);

// Every look at a name, by kind of file: those of every platform, then the
// platform's own.
TYPED_TEST_P(FileSystemContract, LooksAtEveryKindOfName)
{
    using platform::FileKind;
    std::vector<KindCase> cases = {
        {"regular", this->Name("regular"), FileKind::Regular, true, true, 5},
        {"empty", this->Name("empty"), FileKind::Regular, true, true, 0},
        {"hardlink", this->Name("hardlink"), FileKind::Regular, true, true, 5},
        {"directory", this->Name("directory"), FileKind::Directory, true, false, std::nullopt},
        {"missing", this->Name("missing"), FileKind::Missing, false, false, std::nullopt},
        {"through a file", this->Name("regular/through-file"), FileKind::Missing, false, false, std::nullopt},
    };
    for (KindCase& own : this->world.OwnKinds())
        cases.push_back(std::move(own));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(this->Files().Status(c.name).kind, c.kind);
        EXPECT_EQ(this->Files().CanOpenForReading(c.name), c.readable);
        EXPECT_EQ(this->Files().CanOpenForUpdate(c.name), c.updatable);
        EXPECT_EQ(this->Files().MeasureSize(c.name), c.size);
    }
}

TYPED_TEST_P(FileSystemContract, HardLinksShareTheIdentity)
{
    const auto regular = this->Files().Status(this->Name("regular")).id;
    EXPECT_EQ(this->Files().Status(this->Name("hardlink")).id, regular);
    EXPECT_NE(this->Files().Status(this->Name("empty")).id, regular);
}

TYPED_TEST_P(FileSystemContract, MeasuresSizesBeyondFourGibibytes)
{
    const std::uint64_t size = (5ULL << 30) + 7;
    this->world.MakeSparseFile("large", size);
    EXPECT_EQ(this->Files().MeasureSize(this->Name("large")), size);
}

// An open input tells what it is as a look at its name does: the join
// compares the two to know a file it measured.
TYPED_TEST_P(FileSystemContract, AnOpenFileIsWhatItsNameIs)
{
    const std::uint64_t large = (5ULL << 30) + 7;
    this->world.MakeSparseFile("large", large);
    for (const char* leaf : {"regular", "hardlink", "empty", "large"}) {
        SCOPED_TRACE(leaf);
        const platform::FileStatus named = this->Files().Status(this->Name(leaf));
        const platform::FileHandle input = this->Files().OpenInput(this->Name(leaf));
        ASSERT_NE(input, platform::kInvalidFile);
        const platform::FileStatus opened = this->Files().StatusOf(input);
        EXPECT_TRUE(this->Files().Close(input));
        EXPECT_EQ(opened.kind, platform::FileKind::Regular);
        EXPECT_EQ(opened.id, named.id);
        EXPECT_EQ(opened.size, named.size);
        EXPECT_EQ(opened.modified, named.modified);
    }
    EXPECT_EQ(this->Files().Status(this->Name("regular")).size, 5u);
    EXPECT_EQ(this->Files().Status(this->Name("large")).size, large);
}

// The output takes its name only when it is committed: until then, and after
// a discard, the name holds what it held, and nothing else is left behind.
TYPED_TEST_P(FileSystemContract, AnOutputTakesItsNameOnlyWhenCommitted)
{
    platform::FileSystem& files = this->Files();
    const std::vector<std::string> before = this->world.Leaves();
    struct Case {
        const char* leaf;
        bool commit;
        std::string after;
    };
    const Case cases[] = {
        {"new", false, ""},
        {"regular", false, "hello"},
        {"new", true, "abc"},
        {"regular", true, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.leaf) + (c.commit ? ", committed" : ", discarded"));
        const std::string old = this->world.Contents(c.leaf);
        auto out = files.CreateOutput(this->Name(c.leaf)).file;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("abc", 3), 3);
        EXPECT_EQ(this->world.Contents(c.leaf), old) << "the name changed before the commit";
        if (c.commit) {
            EXPECT_EQ(out->Seal().end, platform::OutputEnd::Saved);
            EXPECT_EQ(this->world.Contents(c.leaf), old) << "the name changed when sealed";
            EXPECT_EQ(out->Commit().end, platform::OutputEnd::Saved);
        }
        out.reset(); // discards what was not committed
        EXPECT_EQ(this->world.Contents(c.leaf), c.after);
    }
    std::vector<std::string> expected = before;
    expected.push_back("new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(this->world.Leaves(), expected) << "a new output was left behind";
    // A hard link is another name of the file that was replaced: it keeps
    // the old bytes.
    EXPECT_EQ(this->world.Contents("hardlink"), "hello");
}

// Two joins into one name write a file each, both sealed (closed, under
// names of their own) at once, and the one committed last is the output,
// whole; a third, discarded, leaves the output as it is.
TYPED_TEST_P(FileSystemContract, TwoOutputsIntoOneNameNeverMix)
{
    platform::FileSystem& files = this->Files();
    auto first = files.CreateOutput(this->Name("shared")).file;
    auto second = files.CreateOutput(this->Name("shared")).file;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Write("first join", 10), 10);
    EXPECT_EQ(second->Write("second", 6), 6);
    EXPECT_EQ(first->Seal().end, platform::OutputEnd::Saved);
    EXPECT_EQ(second->Seal().end, platform::OutputEnd::Saved);
    EXPECT_EQ(second->Commit().end, platform::OutputEnd::Saved);
    EXPECT_EQ(this->world.Contents("shared"), "second");
    auto third = files.CreateOutput(this->Name("shared")).file;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Write("third", 5), 5);
    EXPECT_EQ(first->Commit().end, platform::OutputEnd::Saved);
    EXPECT_EQ(this->world.Contents("shared"), "first join");
    third.reset();
    EXPECT_EQ(this->world.Contents("shared"), "first join");
}

TYPED_TEST_P(FileSystemContract, OpenOutputRefusesWhatIsNoRegularFile)
{
    platform::FileSystem& files = this->Files();
    const struct {
        const char* leaf;
        Failure failure;
    } refused[] = {
        {"directory", Failure::OutputIsDirectory},
        {"empty/out", Failure::ThroughRegularFile},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.leaf);
        const platform::NewOutput out = files.CreateOutput(this->Name(r.leaf));
        EXPECT_EQ(out.file, nullptr);
        EXPECT_EQ(out.refusal, platform::OutputRefusal::CannotOpen);
        EXPECT_EQ(files.LastErrorText(), this->world.Reason(r.failure));
    }
}

TYPED_TEST_P(FileSystemContract, OpenInputTakesExistingRegularFilesOnly)
{
    platform::FileSystem& files = this->Files();
    const auto in = files.OpenInput(this->Name("hardlink"));
    ASSERT_NE(in, platform::kInvalidFile);
    char buffer[16];
    EXPECT_EQ(files.Read(in, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(files.Read(in, buffer, sizeof buffer), 0);
    EXPECT_TRUE(files.Close(in));

    const struct {
        const char* leaf;
        Failure failure;
    } refused[] = {
        {"directory", Failure::InputIsDirectory},
        {"missing", Failure::Missing},
        {"regular/through-file", Failure::ThroughRegularFile},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.leaf);
        EXPECT_EQ(files.OpenInput(this->Name(r.leaf)), platform::kInvalidFile);
        EXPECT_EQ(files.LastErrorText(), this->world.Reason(r.failure));
    }
}

TYPED_TEST_P(FileSystemContract, FailedReadsAndWritesKeepTheSystemsWording)
{
    platform::FileSystem& files = this->Files();
    char buffer[4];
    EXPECT_EQ(files.Read(platform::kInvalidFile, buffer, sizeof buffer), -1);
    EXPECT_EQ(files.LastErrorText(), this->world.Reason(Failure::BadHandle));
    const auto in = files.OpenInput(this->Name("regular"));
    EXPECT_EQ(files.Write(in, "x", 1), -1);
    EXPECT_EQ(files.LastErrorText(), this->world.Reason(Failure::WriteToInput));
    files.Close(in);
    files.Close(platform::kInvalidFile); // nothing happens
    EXPECT_EQ(this->world.Contents("regular"), "hello");
}

TYPED_TEST_P(FileSystemContract, NamesBeyondAscii)
{
    const std::string leaf = "Gr\u00fc\u00dfe \u65e5\u672c \U0001F600.bin";
    const WideString name = this->Name(leaf);
    const auto out = this->Files().CreateOutput(name).file;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Write("x", 1), 1);
    EXPECT_EQ(out->Commit().end, platform::OutputEnd::Saved);
    EXPECT_EQ(this->world.Contents(leaf), "x");
    EXPECT_EQ(this->Files().Status(name).kind, platform::FileKind::Regular);
}

// A read at an offset reads there, whatever was read before it, beyond 4 GiB
// too; a read across the end is short, and one at or past it reads nothing.
TYPED_TEST_P(FileSystemContract, ReadAtReadsWhereItIsTold)
{
    platform::FileSystem& files = this->Files();
    this->world.MakeFile("digits", "0123456789");
    const auto in = files.OpenInput(this->Name("digits"));
    ASSERT_NE(in, platform::kInvalidFile);
    const struct {
        std::uint64_t offset;
        std::uint32_t count;
        std::string read;
    } cases[] = {
        {7, 2, "78"}, {0, 3, "012"}, {8, 16, "89"}, {10, 4, ""}, {11, 4, ""}, {1ULL << 40, 4, ""}, {~0ULL, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        char buffer[16] = {};
        const std::int64_t n = files.ReadAt(in, c.offset, buffer, c.count);
        ASSERT_EQ(n, static_cast<std::int64_t>(c.read.size()));
        EXPECT_EQ(std::string(buffer, c.read.size()), c.read);
    }
    EXPECT_TRUE(files.Close(in));

    this->world.MakeSparseFile("large", (5ULL << 30) + 7);
    const auto large = files.OpenInput(this->Name("large"));
    ASSERT_NE(large, platform::kInvalidFile);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(files.ReadAt(large, 5ULL << 30, buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, 7), std::string(7, '\0'));
    EXPECT_TRUE(files.Close(large));

    EXPECT_EQ(files.ReadAt(platform::kInvalidFile, 0, buffer, sizeof buffer), -1);
    EXPECT_EQ(files.LastErrorText(), this->world.Reason(Failure::BadHandle));
}

// The log: written whole into the current folder, replacing a longer text;
// false when it could not be opened.
TYPED_TEST_P(FileSystemContract, WriteWholeFileSaysWhetherTheTextWasWritten)
{
    this->world.MakeFile("log.txt", "an older and longer text");
    EXPECT_TRUE(this->world.WriteWholeFile("log.txt", "Cannot open \"x\""));
    EXPECT_EQ(this->world.Contents("log.txt"), "Cannot open \"x\"");

    EXPECT_FALSE(this->world.WriteWholeFile("regular/log.txt", "x"));
    EXPECT_FALSE(this->world.WriteWholeFile("directory", "x"));
}

// A log opened but not written whole is a log not written.
TYPED_TEST_P(FileSystemContract, WriteWholeFileReportsAWriteThatFails)
{
    this->world.MakeFile("log.txt", "");
    const auto failing = this->world.FailWritesTo("log.txt");
    if (!failing)
        GTEST_SKIP() << "writes cannot be made to fail here";
    EXPECT_FALSE(this->world.WriteWholeFile("log.txt", std::string(100'000, 'y')));
}

REGISTER_TYPED_TEST_SUITE_P(FileSystemContract, LooksAtEveryKindOfName, HardLinksShareTheIdentity,
                            MeasuresSizesBeyondFourGibibytes, AnOpenFileIsWhatItsNameIs,
                            AnOutputTakesItsNameOnlyWhenCommitted, TwoOutputsIntoOneNameNeverMix,
                            OpenOutputRefusesWhatIsNoRegularFile, OpenInputTakesExistingRegularFilesOnly,
                            FailedReadsAndWritesKeepTheSystemsWording, NamesBeyondAscii, ReadAtReadsWhereItIsTold,
                            WriteWholeFileSaysWhetherTheTextWasWritten, WriteWholeFileReportsAWriteThatFails);

} // namespace tess::contract
