// Before the save dialog: numbered parts out of order, listed twice, or with
// one missing ask whether to go on.
#pragma once

#include <optional>
#include <vector>

#include "checks/PartSequence.h"
#include "platform/Platform.h"

namespace tess {

// What the questions leave: whether the join goes on, and the list as it is
// then, its entries and their sequence (nullopt when they form none).
struct NumberedPartsAnswer {
    bool goOn = true;
    std::vector<WideString> entries;
    std::optional<PartSequence> sequence;
};

// Goes on when there is no numbered sequence, a whole one in order, or the
// user's leave. Parts out of order ask first (Yes puts them in order, in the
// list and in `listText`; No keeps the list's order; Cancel stops), then a
// part listed twice, then a missing one.
NumberedPartsAnswer ConfirmNumberedParts(platform::Platform& platform, platform::ListBox& list, WideString& listText);

} // namespace tess
