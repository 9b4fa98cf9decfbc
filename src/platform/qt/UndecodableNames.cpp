#include "platform/qt/UndecodableNames.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>

#include <memory>

#include "platform/Utf.h"

namespace tess::qt {

namespace {

// The text with each run of U+FFFD as one: decoders differ in how many marks
// they give for one ill-formed sequence.
QString RunsCollapsed(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar c : text)
        if (c != QChar::ReplacementCharacter || !collapsed.endsWith(QChar::ReplacementCharacter))
            collapsed += c;
    return collapsed;
}

// The name in `folder` that is not valid UTF-8 and shows as `shown`.
std::optional<std::string> BadEntryShownAs(const std::string& folder, const QString& shown)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    const QString wanted = RunsCollapsed(shown);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!platform::DecodeUtf8(name) && RunsCollapsed(QFile::decodeName(name.c_str())) == wanted)
            return name;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> UndecodableOnDisk(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    // Walks the parts from the root, each in its folder as it is on disk.
    std::string onDisk;
    bool undecodable = false;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            onDisk += '/';
        std::optional<std::string> bad;
        if (parts[i].contains(QChar::ReplacementCharacter))
            bad = BadEntryShownAs(onDisk.empty() ? std::string(".") : onDisk, parts[i]);
        undecodable = undecodable || bad.has_value();
        onDisk += bad ? *bad : QFile::encodeName(parts[i]).toStdString();
    }
    if (!undecodable)
        return std::nullopt;
    return onDisk;
}

} // namespace tess::qt
