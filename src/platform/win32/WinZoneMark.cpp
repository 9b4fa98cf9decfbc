// The output of a join carries the strongest mark of origin of its inputs:
// joined, the parts of a download are still a download.
#include "platform/win32/WinZoneMark.h"

#include <cctype>
#include <string>

#include "platform/win32/WinFiles.h"
#include "platform/win32/WinText.h"

namespace tess::win32 {

namespace {

constexpr const wchar_t* kZoneStream = L":Zone.Identifier";
// A mark is a few lines; anything longer is no mark of ours to copy.
constexpr DWORD kLongestMark = 64 * 1024;

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The text of the file's mark; nullopt when it has none or it cannot be read.
std::optional<std::string> ReadMark(const WideString& name)
{
    const UniqueHandle stream(CreateFileW((LongPathName(name) + kZoneStream).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!stream || !GetFileSizeEx(stream.Get(), &size) || size.QuadPart > kLongestMark)
        return std::nullopt;
    std::string text(std::size_t(size.QuadPart), '\0');
    DWORD done = 0;
    if (!ReadFile(stream.Get(), text.data(), DWORD(text.size()), &done, nullptr))
        return std::nullopt;
    text.resize(done);
    return text;
}

// The name the open handle reaches, in the \\?\ form; empty when the
// system cannot tell.
std::wstring NameOfHandle(HANDLE handle)
{
    const DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0)
        return {};
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= size)
        return {};
    path.resize(length);
    return path;
}

} // namespace

bool KeepsStreams(HANDLE file)
{
    DWORD flags = 0;
    return GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_NAMED_STREAMS) != 0;
}

std::optional<int> ZoneOfMark(std::string_view text)
{
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            inSection = SameLetters(line, "[ZoneTransfer]");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !SameLetters(Trimmed(line.substr(0, equals)), "ZoneId"))
            continue;
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (value.empty() || value.size() > 9)
            return std::nullopt;
        int zone = 0;
        for (const char c : value) {
            if (c < '0' || c > '9')
                return std::nullopt;
            zone = zone * 10 + (c - '0');
        }
        return zone;
    }
    return std::nullopt;
}

void WinFileSystem::CarryZoneMark(platform::FileHandle output, const std::vector<WideString>& inputs)
{
    // The input from the least trusted zone gives its whole mark (with the
    // address it came from, where the mark has one).
    std::optional<int> strongest;
    std::string mark;
    for (const WideString& input : inputs) {
        const std::optional<std::string> text = ReadMark(input);
        const std::optional<int> zone = text ? ZoneOfMark(*text) : std::nullopt;
        if (zone && (!strongest || *zone > *strongest)) {
            strongest = zone;
            mark = *text;
        }
    }
    // Written beside the new file's data, so that the mark moves with it
    // when it is put in place. A file system without streams (FAT, and
    // Wine's, where the name would make a file of its own) takes none, and
    // the join goes on.
    const HANDLE file = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(output));
    if (!strongest || !KeepsStreams(file))
        return;
    const std::wstring name = NameOfHandle(file);
    if (name.empty())
        return;
    const UniqueHandle stream(CreateFileW((name + kZoneStream).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD done = 0;
    if (stream)
        WriteFile(stream.Get(), mark.data(), DWORD(mark.size()), &done, nullptr);
}

} // namespace tess::win32
