#include "platform/qt/CommandLineNames.h"

#include <QFile>
#include <QFileInfo>

#include "platform/qt/QtText.h"

namespace tess::qt {

std::vector<WideString> FullPaths(const std::vector<std::string>& args)
{
    std::vector<WideString> paths;
    paths.reserve(args.size());
    for (const std::string& arg : args) {
        if (arg.empty()) {
            paths.emplace_back();
            continue;
        }
        const QString name = QFile::decodeName(QByteArray::fromStdString(arg));
        paths.push_back(ToWide(QFileInfo(name).absoluteFilePath()));
    }
    return paths;
}

} // namespace tess::qt
