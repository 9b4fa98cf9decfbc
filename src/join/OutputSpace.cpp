#include "join/OutputSpace.h"

#include "common/ListText.h"
#include "common/Messages.h"
#include "join/SizeText.h"
#include "join/SpaceRules.h"

namespace tess {

namespace {

std::optional<std::uint64_t> TotalSize(platform::FileSystem& files, const WideString& listText)
{
    std::uint64_t total = 0;
    for (const auto& entry : SplitLines(listText)) {
        const auto size = files.MeasureSize(entry);
        if (!size)
            return std::nullopt;
        total += *size;
    }
    return total;
}

} // namespace

bool ConfirmOutputSpace(Joiner& joiner, const WideString& listText)
{
    platform::FileSystem& files = joiner.Platform.Files();
    const auto total = TotalSize(files, listText);
    if (!total)
        return true;
    const platform::VolumeFacts volume = joiner.Platform.Checks().VolumeOf(joiner.OutputPath);
    switch (JudgeSpace(*total, volume)) {
    case SpaceVerdict::Fits:
        return true;
    case SpaceVerdict::BeyondFileSizeLimit:
        ShowMessage(joiner.Platform,
                    "The output's drive cannot hold a file of " + SizeText(*total) +
                        " (its file system allows at most " + SizeText(*volume.maxFileSize) +
                        ").\nChoose another output file.",
                    "Tessaline - Error", MessageStyle::IconError);
        return false;
    case SpaceVerdict::ShortOfSpace:
        return ShowMessage(joiner.Platform,
                           "The join needs " + SizeText(*total) + ", but only " + SizeText(*volume.freeBytes) +
                               " is free on the output's drive.\nJoin anyway?",
                           "Tessaline", MessageStyle::YesNo) == Answer::Yes;
    }
    return true;
}

} // namespace tess
