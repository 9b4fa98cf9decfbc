// What a test under Wine asks of the program's windows from another process,
// the way Windows itself or another program would reach them:
//   window_probe run <program> <arguments>  starts the program with exactly
//       this command line after its quoted name, and waits for it to end;
//       {U+XXXX} in the arguments stands for that UTF-16 code unit, so that a
//       lone surrogate can be passed
//   window_probe box <title>                the texts of a message box
//   window_probe field <title>              the text in the file name field
//       of the file dialog with this title
//   window_probe items                      the entries of the main window's
//       list, one a line
//   window_probe focus                      the class of the control that
//       has the keyboard focus in the main window's thread
//   window_probe maximize                   ShowWindow(SW_MAXIMIZE) on the
//       main window, then its size before and after
//   window_probe restore                    the restore command that a click
//       on a minimised window's taskbar button sends to the main window
//   window_probe elsewhere                  a window of its own, "Elsewhere",
//       made the foreground window, as when the user goes to another
//       program; it stays until the probe is ended
//   window_probe accessible <title>         what a screen reader reads of the
//       shown top-level window with this title and of each of its controls,
//       through MSAA (AccessibleObjectFromWindow): one line each, the role,
//       the name in quotes, then desc= and value= where they are given
// The main window is the top-level window "Tessaline" that holds a list box.
// Texts are printed as UTF-8.
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/win32/WinApi.h"

#include "platform/win32/WinText.h"
#include <dlgs.h>
#include <oleacc.h>
#include <shellapi.h>

namespace {

struct Found {
    HWND window = nullptr;
    HWND list = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM data)
{
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (std::wstring(title) != L"Tessaline")
        return TRUE;
    HWND list = FindWindowExW(window, nullptr, L"ListBox", nullptr);
    if (!list)
        return TRUE;
    auto& found = *reinterpret_cast<Found*>(data);
    found.window = window;
    found.list = list;
    return FALSE;
}

Found MainWindow()
{
    Found found;
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&found));
    if (!found.window)
        std::fprintf(stderr, "window_probe: no main window\n");
    return found;
}

void PrintUtf8(const std::wstring& text)
{
    std::printf("%s\n", tess::win32::ToUtf8(tess::win32::FromWide(text.c_str(), text.size())).c_str());
}

std::wstring TextOf(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// "{U+XXXX}" becomes the code unit XXXX; everything else stays.
std::wstring ExpandCodeUnits(std::wstring text)
{
    for (size_t at = text.find(L"{U+"); at != std::wstring::npos; at = text.find(L"{U+", at + 1)) {
        if (at + 8 > text.size() || text[at + 7] != L'}')
            continue;
        text.replace(at, 8, 1, wchar_t(std::wcstoul(text.substr(at + 3, 4).c_str(), nullptr, 16)));
    }
    return text;
}

int Run(const wchar_t* program, const wchar_t* arguments)
{
    std::wstring line = std::wstring(L"\"") + program + L"\" " + ExpandCodeUnits(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "window_probe: cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

int Items()
{
    const Found found = MainWindow();
    if (!found.list)
        return 1;
    const LRESULT count = SendMessageW(found.list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(size_t(SendMessageW(found.list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        const LRESULT length = SendMessageW(found.list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(length < 0 ? 0 : size_t(length));
        PrintUtf8(item);
    }
    return 0;
}

int Focus()
{
    const Found found = MainWindow();
    if (!found.window)
        return 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(found.window, nullptr), &info)) {
        std::fprintf(stderr, "window_probe: no thread information (error %lu)\n", GetLastError());
        return 1;
    }
    if (!info.hwndFocus) {
        std::printf("none\n");
        return 0;
    }
    wchar_t name[64] = {};
    GetClassNameW(info.hwndFocus, name, 64);
    PrintUtf8(name);
    return 0;
}

BOOL CALLBACK PrintStaticText(HWND child, LPARAM)
{
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (lstrcmpiW(name, L"Static") != 0)
        return TRUE;
    const std::wstring text = TextOf(child);
    if (!text.empty())
        PrintUtf8(text);
    return TRUE;
}

int Box(const wchar_t* title)
{
    const HWND box = FindWindowW(L"#32770", title);
    if (!box) {
        std::fprintf(stderr, "window_probe: no box\n");
        return 1;
    }
    EnumChildWindows(box, &PrintStaticText, 0);
    return 0;
}

// The text of a control in another process: GetWindowTextW would give its
// title as the system keeps it, not what a combo box's edit field holds.
std::wstring ControlText(HWND control)
{
    std::wstring text(size_t(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    const LRESULT length =
        SendMessageW(control, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length < 0 ? 0 : size_t(length));
    return text;
}

// The file name field of an Explorer-style file dialog: the combo box cmb13,
// or the edit control edt1 of older layouts.
int Field(const wchar_t* title)
{
    const HWND dialog = FindWindowW(L"#32770", title);
    if (!dialog) {
        std::fprintf(stderr, "window_probe: no dialog\n");
        return 1;
    }
    for (const int id : {cmb13, edt1}) {
        if (const HWND field = GetDlgItem(dialog, id)) {
            PrintUtf8(ControlText(field));
            return 0;
        }
    }
    std::fprintf(stderr, "window_probe: the dialog has no file name field\n");
    return 1;
}

SIZE FrameSize(HWND window)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

int Maximize()
{
    const Found found = MainWindow();
    if (!found.window)
        return 1;
    const SIZE before = FrameSize(found.window);
    ShowWindow(found.window, SW_MAXIMIZE);
    const SIZE after = FrameSize(found.window);
    std::printf("before %ldx%ld after %ldx%ld\n", before.cx, before.cy, after.cx, after.cy);
    return 0;
}

int Restore()
{
    const Found found = MainWindow();
    if (!found.window)
        return 1;
    return PostMessageW(found.window, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
}

struct TitledWindow {
    const wchar_t* title;
    HWND window = nullptr;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM data)
{
    auto& wanted = *reinterpret_cast<TitledWindow*>(data);
    if (!IsWindowVisible(window) || TextOf(window) != wanted.title)
        return TRUE;
    wanted.window = window;
    return FALSE;
}

std::wstring FromBstr(BSTR text)
{
    std::wstring result = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
}

// One line of what a client reads of the window's client object.
void PrintAccessible(HWND window, const wchar_t* indent)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        std::fprintf(stderr, "window_probe: no accessible object for a window\n");
        return;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    std::wstring line = indent;
    VARIANT role{};
    wchar_t roleText[128] = L"?";
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        GetRoleTextW(static_cast<DWORD>(role.lVal), roleText, 128);
    line += roleText;
    BSTR text = nullptr;
    const std::wstring name = SUCCEEDED(object->get_accName(self, &text)) ? FromBstr(text) : std::wstring();
    line += L" \"" + name + L"\"";
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK && text && SysStringLen(text) > 0)
        line += L" desc=\"" + FromBstr(text) + L"\"";
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK && text && SysStringLen(text) > 0)
        line += L" value=\"" + FromBstr(text) + L"\"";
    object->Release();
    PrintUtf8(line);
}

BOOL CALLBACK PrintChild(HWND child, LPARAM)
{
    if (IsWindowVisible(child))
        PrintAccessible(child, L"  ");
    return TRUE;
}

int Elsewhere()
{
    WNDCLASSW type{};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"WindowProbeElsewhere";
    RegisterClassW(&type);
    HWND window = CreateWindowExW(0, type.lpszClassName, L"Elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, type.hInstance, nullptr);
    if (!window || !SetForegroundWindow(window))
        return 1;
    std::printf("foreground\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

int Accessible(const wchar_t* title)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TitledWindow wanted{title};
    EnumWindows(&FindTitled, reinterpret_cast<LPARAM>(&wanted));
    if (!wanted.window) {
        std::fprintf(stderr, "window_probe: no shown window with that title\n");
        return 1;
    }
    PrintAccessible(wanted.window, L"");
    EnumChildWindows(wanted.window, &PrintChild, 0);
    return 0;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return 2;
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"run" && argc == 4)
        return Run(argv[2], argv[3]);
    if (command == L"box" && argc == 3)
        return Box(argv[2]);
    if (command == L"field" && argc == 3)
        return Field(argv[2]);
    if (command == L"items" && argc == 2)
        return Items();
    if (command == L"focus" && argc == 2)
        return Focus();
    if (command == L"maximize" && argc == 2)
        return Maximize();
    if (command == L"restore" && argc == 2)
        return Restore();
    if (command == L"elsewhere" && argc == 2)
        return Elsewhere();
    if (command == L"accessible" && argc == 3)
        return Accessible(argv[2]);
    std::fprintf(
        stderr,
        "usage: window_probe run <program> <arguments> | box <title> | field <title> | items | focus | maximize | "
        "restore | elsewhere | accessible <title>\n");
    return 2;
}
