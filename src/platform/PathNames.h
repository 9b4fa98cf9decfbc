// Where a path's folder ends and its name begins, one rule for the logic and
// every file layer alike: Windows takes the forward slash as a separator too.
// Paths come as the windows carry them (UTF-16) or as a POSIX system takes
// them (UTF-8 bytes); the separators are ASCII in both.
#pragma once

#include <concepts>
#include <string>

#include "platform/Platform.h"

namespace tess {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

namespace paths_detail {

template <class Char> constexpr bool IsSeparator(Char c)
{
    return c == Char('/') || (kPathSeparator == u'\\' && c == Char('\\'));
}

} // namespace paths_detail

// Paths as WideString or std::string.
template <class String>
concept PathString = std::same_as<String, WideString> || std::same_as<String, std::string>;

// The index of the path's last separator; npos when it has none.
template <PathString String> typename String::size_type LastSeparator(const String& path)
{
    for (auto i = path.size(); i > 0; --i) {
        if (paths_detail::IsSeparator(path[i - 1]))
            return i - 1;
    }
    return String::npos;
}

// The path up to and including its last separator; empty when it has none.
template <PathString String> String DirectoryOf(const String& path)
{
    const auto last = LastSeparator(path);
    return last == String::npos ? String() : path.substr(0, last + 1);
}

// The name after the last separator: the whole path when it has none, empty
// when it ends in one.
template <PathString String> String LeafOf(const String& path)
{
    return path.substr(DirectoryOf(path).size());
}

// The folder that holds the file `path` names, with its separator, to open
// or to ask the system about: the current folder when the path names none.
template <PathString String> String FolderOf(const String& path)
{
    String folder = DirectoryOf(path);
    if (folder.empty())
        folder = {typename String::value_type('.'), typename String::value_type(kPathSeparator)};
    return folder;
}

// `folder` with a separator at its end, to put a name after; an empty
// folder stays empty, as it names the current one.
template <PathString String> String WithSeparator(String folder)
{
    if (!folder.empty() && !paths_detail::IsSeparator(folder.back()))
        folder.push_back(typename String::value_type(kPathSeparator));
    return folder;
}

} // namespace tess
