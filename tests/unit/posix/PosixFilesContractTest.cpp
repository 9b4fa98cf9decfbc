// The POSIX file layer keeps the contract of every file layer, on real files.
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "contract/FileSystemContract.h"
#include "platform/Utf.h"
#include "platform/posix/PosixFiles.h"

namespace tess::contract {
namespace {

namespace fs = std::filesystem;

class PosixWorld {
public:
    PosixWorld()
    {
        std::string pattern = (fs::temp_directory_path() / "tess-contract-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_dir = pattern;
    }
    ~PosixWorld() { fs::remove_all(m_dir); }
    PosixWorld(const PosixWorld&) = delete;
    PosixWorld& operator=(const PosixWorld&) = delete;

    platform::FileSystem& Files() { return m_files; }
    WideString Name(const std::string& leaf) { return platform::FromUtf8((m_dir / leaf).string()); }
    void MakeFile(const std::string& leaf, const std::string& bytes)
    {
        std::ofstream(m_dir / leaf, std::ios::binary) << bytes;
    }
    void MakeDirectory(const std::string& leaf) { fs::create_directory(m_dir / leaf); }
    void MakeHardLink(const std::string& link, const std::string& target)
    {
        fs::create_hard_link(m_dir / target, m_dir / link);
    }
    void MakeSparseFile(const std::string& leaf, std::uint64_t size)
    {
        MakeFile(leaf, "");
        fs::resize_file(m_dir / leaf, size);
    }
    std::string Contents(const std::string& leaf)
    {
        std::ifstream in(m_dir / leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Leaves() { return SortedLeaves(m_dir); }
    std::string Reason(Failure failure) { return PosixWording(failure); }
    // Looked at without blocking: a FIFO is never opened to look at it.
    std::vector<KindCase> OwnKinds()
    {
        using platform::FileKind;
        mkfifo((m_dir / "fifo").c_str(), 0600);
        fs::create_symlink(m_dir / "regular", m_dir / "link");
        fs::create_symlink(m_dir / "gone", m_dir / "dangling");
        return {
            {"symbolic link", Name("link"), FileKind::Regular, true, true, 5},
            {"fifo", Name("fifo"), FileKind::Other, true, false, std::nullopt},
            {"dangling link", Name("dangling"), FileKind::Missing, false, false, std::nullopt},
        };
    }
    bool WriteWholeFile(const std::string& leaf, const std::string& bytes)
    {
        return InFolder(m_dir, [&] { return m_files.WriteWholeFile(leaf, bytes); });
    }
    // A full disk, as root meets it in CI: a file-size limit of a few bytes,
    // with SIGXFSZ ignored so that the write fails instead of the process.
    std::unique_ptr<Undo> FailWritesTo(const std::string& /*leaf*/)
    {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &lowered);
        return std::make_unique<Undo>([saved, handler] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        });
    }

private:
    fs::path m_dir;
    posix::PosixFileSystem m_files;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileSystemContract, PosixWorld);

} // namespace
} // namespace tess::contract
