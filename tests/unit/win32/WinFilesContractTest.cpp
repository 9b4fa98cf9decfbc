// The Win32 file layer keeps the contract of every file layer, on real files.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SystemWording.h"
#include "contract/FileSystemContract.h"
#include "platform/win32/WinFiles.h"

namespace tess::contract {
namespace {

namespace fs = std::filesystem;
using win32::Wording;

class WinWorld {
public:
    WinWorld()
    {
        static int count = 0;
        m_dir = fs::temp_directory_path() /
                ("tess-contract-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
        fs::create_directories(m_dir);
        m_writeFolder = m_dir;
    }
    ~WinWorld()
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    WinWorld(const WinWorld&) = delete;
    WinWorld& operator=(const WinWorld&) = delete;

    platform::FileSystem& Files() { return m_files; }
    WideString Name(const std::string& leaf) { return win32::FromWide(Path(leaf).c_str()); }
    void MakeFile(const std::string& leaf, const std::string& bytes)
    {
        std::ofstream(Path(leaf), std::ios::binary) << bytes;
    }
    void MakeDirectory(const std::string& leaf) { fs::create_directory(Path(leaf)); }
    void MakeHardLink(const std::string& link, const std::string& target)
    {
        CreateHardLinkW(Path(link).c_str(), Path(target).c_str(), nullptr);
    }
    void MakeSparseFile(const std::string& leaf, std::uint64_t size)
    {
        const HANDLE file =
            CreateFileW(Path(leaf).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER end{};
        end.QuadPart = LONGLONG(size);
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        CloseHandle(file);
    }
    std::string Contents(const std::string& leaf)
    {
        std::ifstream in(Path(leaf), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> Leaves() { return SortedLeaves(m_dir); }
    std::string Reason(Failure failure)
    {
        switch (failure) {
        case Failure::OutputIsDirectory:
        case Failure::InputIsDirectory:
        case Failure::WriteToInput:
            return Wording(ERROR_ACCESS_DENIED);
        case Failure::Missing:
            return Wording(ERROR_FILE_NOT_FOUND);
        case Failure::ThroughRegularFile:
            return Wording(ERROR_PATH_NOT_FOUND);
        case Failure::BadHandle:
            break;
        }
        return Wording(ERROR_INVALID_HANDLE);
    }
    // A device name is not opened to look at it.
    std::vector<KindCase> OwnKinds()
    {
        return {{"device", u"\\\\.\\NUL", platform::FileKind::Other, true, false, std::nullopt}};
    }
    bool WriteWholeFile(const std::string& leaf, const std::string& bytes)
    {
        return InFolder(m_writeFolder, [&] { return m_files.WriteWholeFile(leaf, bytes); });
    }
    // Another opener locks the whole file: the layer may open it (the join
    // shares reading and writing), but every write into it fails. Wine does
    // not hold writes to such locks; there the writes go instead to the full
    // drive that TESS_FULL_DRIVE names (its ctest fixture makes one),
    // and without one no write can be made to fail.
    std::unique_ptr<Undo> FailWritesTo(const std::string& leaf)
    {
        if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
            const char* full = std::getenv("TESS_FULL_DRIVE");
            if (!full || !*full)
                return nullptr;
            // A file must open there, so that what fails is the write.
            const fs::path probe = fs::path(full) / "tess-contract-probe";
            const HANDLE opened =
                CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (opened == INVALID_HANDLE_VALUE)
                return nullptr;
            CloseHandle(opened);
            DeleteFileW(probe.c_str());
            m_writeFolder = full;
            return std::make_unique<Undo>([this, leaf] {
                std::error_code ignored;
                fs::remove(m_writeFolder / leaf, ignored);
                m_writeFolder = m_dir;
            });
        }
        const HANDLE holder = CreateFileW(Path(leaf).c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED whole{};
        LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
        return std::make_unique<Undo>([holder] {
            OVERLAPPED region{};
            UnlockFileEx(holder, 0, MAXDWORD, MAXDWORD, &region);
            CloseHandle(holder);
        });
    }

private:
    // Leaves are written with "/"; Windows names take "\".
    fs::path Path(const std::string& leaf) const
    {
        std::string windows = leaf;
        for (char& c : windows)
            c = c == '/' ? '\\' : c;
        return m_dir / fs::path(std::u8string(windows.begin(), windows.end()));
    }

    fs::path m_dir;
    // Where WriteWholeFile writes: the world's folder, or a full drive.
    fs::path m_writeFolder;
    win32::WinFileSystem m_files;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FileSystemContract, WinWorld);

} // namespace
} // namespace tess::contract
