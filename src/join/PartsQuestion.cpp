#include "join/PartsQuestion.h"

#include "common/ListText.h"
#include "common/Unit3.h"
#include "join/PartSequence.h"
#include "platform/CheckCalls.h"
#include "shell/Unit1.h"

namespace tess {

bool ConfirmNumberedParts(TForm1& form, const WideString& listText)
{
    std::vector<WideString> names;
    for (const auto& entry : SplitLines(listText))
        names.push_back(FileNameOf(entry));
    platform::CheckCalls& checks = form.Platform.Checks();
    const auto sequence = FindPartSequence(
        names, [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); });
    const auto missing = sequence ? MissingPart(*sequence) : std::nullopt;
    if (!missing)
        return true;
    const WideString text = u"\"" + *missing + u"\"" +
                            AnsiToWide(" seems to be missing from the numbered parts in the list.\nJoin anyway?");
    return form.Platform.ShowMessageBox(text, AnsiToWide("Tessaline"), MessageStyle::YesNo) == Answer::Yes;
}

} // namespace tess
