#include "checks/OutputSpace.h"

#include "checks/SizeText.h"
#include "checks/SpaceRules.h"
#include "common/Messages.h"
#include "common/Unit3.h"

namespace tess {

bool ConfirmOutputSpace(platform::Platform& platform, const SetupFacts& facts)
{
    const auto total = TotalSize(facts);
    if (!total)
        return true;
    const platform::VolumeFacts& volume = facts.volume;
    switch (JudgeSpace(*total, volume)) {
    case SpaceVerdict::Fits:
        return true;
    case SpaceVerdict::BeyondFileSizeLimit: {
        const auto [size, limit] = SizeTexts(*total, *MaxFileSize(volume));
        ShowMessage(platform,
                    "The output's drive cannot hold a file of " + size + " (its file system allows at most " + limit +
                        ").\nChoose another output file.",
                    "Tessaline - Error", MessageStyle::IconError);
        return false;
    }
    case SpaceVerdict::ShortOfSpace: {
        const auto [needed, free] = SizeTexts(*total, *volume.freeBytes);
        return AskGoOn(platform, AnsiToWide("The join needs " + needed + ", but only " + free +
                                            " is free on the output's drive.\nJoin anyway?"));
    }
    }
    return true;
}

} // namespace tess
