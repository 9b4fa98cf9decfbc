#include "checks/OutputSpace.h"

#include "common/Messages.h"
#include "checks/SizeText.h"
#include "checks/SpaceRules.h"

namespace tess {

bool ConfirmOutputSpace(platform::Platform& platform, const SetupFacts& facts)
{
    const auto total = TotalSize(facts);
    if (!total)
        return true;
    const std::uint64_t overwritten = facts.outputSize.value_or(0);
    const platform::VolumeFacts& volume = facts.volume;
    switch (JudgeSpace(*total, overwritten, volume)) {
    case SpaceVerdict::Fits:
        return true;
    case SpaceVerdict::BeyondFileSizeLimit:
        ShowMessage(platform,
                    "The output's drive cannot hold a file of " + SizeText(*total) +
                        " (its file system allows at most " + SizeText(*volume.maxFileSize) +
                        ").\nChoose another output file.",
                    "Tessaline - Error", MessageStyle::IconError);
        return false;
    case SpaceVerdict::ShortOfSpace: {
        const auto [needed, free] = SizeTexts(SpaceNeeded(*total, overwritten), *volume.freeBytes);
        return ShowMessage(platform,
                           "The join needs " + needed + ", but only " + free +
                               " is free on the output's drive.\nJoin anyway?",
                           "Tessaline", MessageStyle::YesNo) == Answer::Yes;
    }
    }
    return true;
}

} // namespace tess
