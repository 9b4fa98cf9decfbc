#include "platform/win32/WinDialogs.h"

#include <algorithm>

#include <commdlg.h>

#include "platform/PathNames.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

// Room for thousands of long names in one selection (4 MiB of text).
constexpr std::size_t kOpenBufferChars = 2 * 1024 * 1024;
// Room for the longest path the file system takes.
constexpr std::size_t kSaveBufferChars = 32 * 1024;

OPENFILENAMEW Prepare(HWND owner, const std::wstring& initialDir, std::vector<wchar_t>& buffer, DWORD flags)
{
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = DWORD(buffer.size());
    dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    // The options of the forms' dialogs, and no others: the program itself
    // answers a name that does not exist, or a file that cannot be written.
    // The current folder stays the one the program started in, as on Linux.
    dialog.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    return dialog;
}

} // namespace

std::wstring DialogFolder(const WideString& folder)
{
    // The dialogs take a starting folder of fewer than MAX_PATH characters
    // with its ending zero; a longer one opens no dialog that can be seen,
    // and the owner stays disabled. Its short form is no way round: the
    // dialog makes the long name of the folder it shows and fails on it
    // (under Wine it crashes). A folder too long starts the dialog where
    // the system chooses.
    constexpr std::size_t kLongest = MAX_PATH - 2;
    std::wstring wide = ToWide(folder);
    if (wide.size() > kLongest)
        wide.clear();
    return wide;
}

std::vector<WideString> SelectedFiles(const wchar_t* buffer, std::size_t nameOffset)
{
    std::vector<WideString> files;
    const WideString first = FromWide(buffer);
    // One file: the buffer holds its full path, and the name starts inside it.
    if (nameOffset > 0 && nameOffset <= first.size()) {
        if (!first.empty())
            files.push_back(first);
        return files;
    }
    const WideString folder = WithSeparator(first);
    for (const wchar_t* name = buffer + first.size() + 1; *name; name += std::wcslen(name) + 1)
        files.push_back(folder + FromWide(name));
    return files;
}

bool WinSaveDialog::Execute()
{
    // Shown again (after "No" to the overwrite question), the dialog starts
    // from the name confirmed last; at first from the name offered, which
    // the dialog shows in its name field, in the initial folder.
    const WideString& shown = m_fileName.empty() ? m_initialName : m_fileName;
    std::vector<wchar_t> buffer(std::max(kSaveBufferChars, shown.size() + 1), L'\0');
    std::copy(shown.begin(), shown.end(), buffer.begin());
    // No overwrite prompt: the program asks before overwriting itself.
    const std::wstring folder = DialogFolder(m_initialDir);
    OPENFILENAMEW dialog = Prepare(m_owner, folder, buffer, 0);
    m_fileName.clear();
    if (!GetSaveFileNameW(&dialog))
        return false;
    m_fileName = FromWide(buffer.data());
    return true;
}

bool WinOpenDialog::Execute()
{
    std::vector<wchar_t> buffer(kOpenBufferChars, L'\0');
    const std::wstring folder = DialogFolder(m_initialDir);
    OPENFILENAMEW dialog = Prepare(m_owner, folder, buffer, m_multiSelect ? OFN_ALLOWMULTISELECT : 0);
    m_files.clear();
    if (!GetOpenFileNameW(&dialog))
        return false;
    m_files = SelectedFiles(buffer.data(), dialog.nFileOffset);
    return !m_files.empty();
}

} // namespace tess::win32
