// The common open and save dialogs: plain data in, plain data out.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

// The full paths in an Explorer-style multiple selection: either one full
// path, or the folder followed by the names, each ended by a NUL, the list
// ended by a second NUL. `nameOffset` is where the first name starts.
std::vector<WideString> SelectedFiles(const wchar_t* buffer, std::size_t nameOffset);

// The starting folder as the dialogs take it: `folder` itself, or empty
// (the system's choice) when it is too long for them.
std::wstring DialogFolder(const WideString& folder);

class WinSaveDialog : public platform::SaveDialog {
public:
    explicit WinSaveDialog(HWND owner) : m_owner(owner) {}
    void SetInitialDir(const WideString& dir) override { m_initialDir = dir; }
    void SetInitialFileName(const WideString& name) override { m_initialName = name; }
    bool Execute() override;
    WideString FileName() const override { return m_fileName; }

private:
    HWND m_owner;
    WideString m_initialDir;
    WideString m_initialName;
    WideString m_fileName;
};

class WinOpenDialog : public platform::OpenDialog {
public:
    explicit WinOpenDialog(HWND owner) : m_owner(owner) {}
    void SetInitialDir(const WideString& dir) override { m_initialDir = dir; }
    void SetAllowMultiSelect(bool allow) override { m_multiSelect = allow; }
    bool Execute() override;
    std::vector<WideString> Files() const override { return m_files; }
    // Windows names are UTF-16: every one decodes.
    std::vector<WideString> Undecodable() const override { return {}; }

private:
    HWND m_owner;
    WideString m_initialDir;
    bool m_multiSelect = false;
    std::vector<WideString> m_files;
};

} // namespace tess::win32
