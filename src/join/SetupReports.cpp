#include "join/SetupReports.h"

#include "common/Messages.h"
#include "common/OwnLog.h"
#include "common/Quoted.h"
#include "common/Unit3.h"

namespace tess {

namespace {

// The log may be another name of a file of the join (a listed input, or a
// hard or symbolic link to one or to the output): writing it would replace
// that file.
bool LogIsAFileOfTheJoin(const SetupFacts& facts)
{
    return EntryThatIs(facts, facts.log) ||
           (facts.log.kind == platform::FileKind::Regular && facts.output.kind == platform::FileKind::Regular &&
            facts.log.id == facts.output.id);
}

} // namespace

void ReportUnreadableInput(platform::Platform& platform, const WideString& name, const SetupFacts& facts)
{
    const WideString logText = LogLine(name);
    const WideString message =
        logText + AnsiToWide("\nFile is missing or wrong character with diacritics is in the name of the file.\n"
                             "Try removing/substituting characters with diacritics.");
    ShowMessage(platform, message, "Tessaline - Error", MessageStyle::IconError);
    // The log is a convenience: when it cannot be written, or would replace a
    // file of the join, the report stands alone.
    if (!LogIsAFileOfTheJoin(facts))
        platform.Files().WriteWholeFile(kLogName, LogBytes(logText));
}

void ReportOutputAmongInputs(platform::Platform& platform, const WideString& entry)
{
    const WideString message = AnsiToWide("The output file is also in the file list:\n") + Quoted(entry) +
                               AnsiToWide("\nChoose another output file.");
    ShowMessage(platform, message, "Tessaline - Error", MessageStyle::IconError);
}

} // namespace tess
