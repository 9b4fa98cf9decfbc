// The one place where the program's UTF-16 text meets QString.
#pragma once

#include <QString>

#include "platform/Platform.h"

namespace tess::qt {

inline QString ToQString(const WideString& text)
{
    return QString::fromStdU16String(text);
}

inline WideString ToWide(const QString& text)
{
    return text.toStdU16String();
}

} // namespace tess::qt
