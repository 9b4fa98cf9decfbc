// The entries of a list box as a vector, in list order.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace tess {

std::vector<WideString> ReadEntries(const platform::ListBox& list);

} // namespace tess
