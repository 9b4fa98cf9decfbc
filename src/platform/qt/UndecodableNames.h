// File dialogs hand back names as text. A name on disk whose bytes are not
// valid UTF-8 comes back with U+FFFD in place of its bad bytes, and that text
// names another file, or none. This finds the name on disk such a text
// stands for.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tess::qt {

// The bytes of the path on disk that `path` shows, when one of its parts is
// a name that is not valid UTF-8 and reads as that part once its bad bytes
// are shown as U+FFFD; nullopt when no part is such a name.
std::optional<std::string> UndecodableOnDisk(const QString& path);

} // namespace tess::qt
