// A file name as the reports show it: in double quotation marks.
#pragma once

#include "platform/Platform.h"

namespace tess {

inline WideString Quoted(const WideString& name)
{
    return u"\"" + name + u"\"";
}

} // namespace tess
