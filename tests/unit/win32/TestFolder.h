// A folder of its own for a test of the Win32 layer on real files, made
// empty in the system's temporary folder and removed with what it holds.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/win32/WinApi.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

class TestFolder {
public:
    explicit TestFolder(const std::string& prefix)
    {
        static int count = 0;
        m_path = std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The full name of `leaf` in the folder.
    WideString Name(const std::wstring& leaf) const { return FromWide((m_path / leaf).c_str()); }
    void Write(const std::wstring& leaf, const std::string& bytes) const
    {
        std::ofstream(m_path / leaf, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_path;
};

} // namespace tess::win32
