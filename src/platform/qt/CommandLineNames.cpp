#include "platform/qt/CommandLineNames.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <QFileInfo>

#include "platform/Utf.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

CommandLineFiles FullPaths(const std::vector<std::string>& args)
{
    CommandLineFiles files;
    files.paths.reserve(args.size());
    for (const std::string& arg : args) {
        if (arg.empty()) {
            files.paths.emplace_back();
            continue;
        }
        // The bytes of the full path, the current folder's included, decide.
        std::string full = arg;
        std::error_code error;
        if (arg.front() != '/')
            full = std::filesystem::current_path(error).native() + '/' + arg;
        const std::optional<std::u16string> name = platform::DecodeUtf8(full);
        if (!name || error) {
            files.undecodable.push_back(platform::FromUtf8(full));
            continue;
        }
        files.paths.push_back(ToWide(QFileInfo(QString::fromStdU16String(*name)).absoluteFilePath()));
    }
    return files;
}

} // namespace tess::qt
