#include "join/PartsQuestion.h"

#include "common/ListText.h"
#include "common/Messages.h"
#include "common/Quoted.h"
#include "common/Unit3.h"
#include "join/PartSequence.h"
#include "platform/CheckCalls.h"

namespace tess {

bool ConfirmNumberedParts(platform::Platform& platform, const WideString& listText)
{
    std::vector<WideString> names;
    for (const auto& entry : SplitLines(listText))
        names.push_back(FileNameOf(entry));
    platform::CheckCalls& checks = platform.Checks();
    const auto sequence = FindPartSequence(
        names, [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); });
    const auto missing = sequence ? MissingPart(*sequence) : std::nullopt;
    if (!missing)
        return true;
    const WideString text =
        Quoted(*missing) + AnsiToWide(" seems to be missing from the numbered parts in the list.\nJoin anyway?");
    return ShowMessage(platform, text, "Tessaline", MessageStyle::YesNo) == Answer::Yes;
}

} // namespace tess
