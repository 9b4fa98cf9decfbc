/*
 * Follows a chain of symbolic links by hand, one lstat and readlink per step, until a name is no
 * link or cannot be examined.
 */
#include "platform/posix/OutputTarget.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PathNames.h"

namespace tess::posix {

namespace {

// Linux's own limit on the links one name may lead through.
constexpr int kMaxLinks = 40;

std::string LinkText(const std::string& path)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    // readlink cuts a long target silently, so a completely filled buffer counts as failure.
    if (length < 0 || static_cast<std::size_t>(length) >= text.size())
        return {};
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

std::string ResolveOutputPath(const std::string& path)
{
    std::string current = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        const std::string target = LinkText(current);
        if (target.empty())
            return current;
        // A relative target starts from the link's own folder: "b/out" in a link within "/a/"
        // gives "/a/b/out".
        current = target.front() == '/' ? target : FolderOf(current) + target;
    }
    return path;
}

} // namespace tess::posix
