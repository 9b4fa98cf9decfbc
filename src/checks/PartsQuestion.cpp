#include "checks/PartsQuestion.h"

#include "common/ListText.h"
#include "common/Messages.h"
#include "common/Quoted.h"
#include "common/Unit3.h"
#include "platform/CheckCalls.h"

namespace tess {

namespace {

bool AskYesNo(platform::Platform& platform, const WideString& name, const char* text)
{
    return AskGoOn(platform, Quoted(name) + AnsiToWide(text));
}

std::vector<WideString> LeavesOf(const std::vector<WideString>& entries)
{
    std::vector<WideString> names;
    names.reserve(entries.size());
    for (const auto& entry : entries)
        names.push_back(LeafOf(entry));
    return names;
}

} // namespace

NumberedPartsAnswer ConfirmNumberedParts(platform::Platform& platform, platform::ListBox& list, WideString& listText)
{
    NumberedPartsAnswer answer{true, SplitLines(listText), std::nullopt};
    const std::vector<WideString> names = LeavesOf(answer.entries);
    platform::CheckCalls& checks = platform.Checks();
    const SameName same = [&checks](const WideString& a, const WideString& b) { return checks.SameFileName(a, b); };
    const auto sequence = FindPartSequence(names, same);
    if (!sequence)
        return answer;
    answer.sequence = sequence;
    if (const auto backwards = FirstOutOfOrder(*sequence)) {
        const WideString text = AnsiToWide("The numbered parts are not in order (") + Quoted(names[backwards->first]) +
                                AnsiToWide(" comes before ") + Quoted(names[backwards->second]) +
                                AnsiToWide(").\nPut them in order?");
        const int reply = ShowMessage(platform, text, "Tessaline", MessageStyle::YesNoCancel);
        if (reply == Answer::Cancel) {
            answer.goOn = false;
            return answer;
        }
        if (reply == Answer::Yes) {
            std::vector<WideString> sorted;
            for (const std::size_t index : OrderOfNumbers(*sequence))
                sorted.push_back(answer.entries[index]);
            list.ReplaceItems(sorted);
            listText = GetText(list);
            // The list as it is now, told anew: its first name gives the
            // sequence's stem.
            answer.entries = SplitLines(listText);
            answer.sequence = FindPartSequence(LeavesOf(answer.entries), same);
        }
    }
    if (const auto repeated = RepeatedPart(*sequence))
        answer.goOn = AskYesNo(platform, *repeated, " is in the list twice.\nJoin anyway?");
    if (answer.goOn)
        if (const auto missing = MissingPart(*sequence))
            answer.goOn =
                AskYesNo(platform, *missing, " seems to be missing from the numbered parts in the list.\nJoin anyway?");
    return answer;
}

} // namespace tess
