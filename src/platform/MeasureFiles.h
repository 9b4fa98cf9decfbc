// Measuring a list of files one by one through a file layer's own calls.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace tess::platform {

// FileSystem::MeasureFiles made of Status, OpenInput, StatusOf and Close, one
// file after the other: for a layer that gains nothing from more threads, or
// whose calls must stay in one thread.
std::vector<MeasuredFile> MeasureFilesOneByOne(FileSystem& files, const std::vector<WideString>& names, bool open);

} // namespace tess::platform
