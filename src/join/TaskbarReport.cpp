#include "join/TaskbarReport.h"

#include "join/TextFormat.h"

namespace tess {

// In the thousandths of the progress bar: a tick that moves the bar by less
// than one shows nothing new, and the desktop is not asked a thousand times a
// second.
void ReportTaskbar(Joiner& joiner, platform::TaskbarState state)
{
    if (!joiner.Taskbar)
        return;
    const JoinState& join = joiner.Join;
    int permille = join.TotalBytes > 0 ? TruncateToInt(1000 * join.DoneBytes / join.TotalBytes) : 0;
    permille = permille < 0 ? 0 : permille > 1000 ? 1000 : permille;
    if (state == platform::TaskbarState::Hidden)
        permille = 0;
    if (state == joiner.TaskbarShown && permille == joiner.TaskbarPermille)
        return;
    joiner.TaskbarShown = state;
    joiner.TaskbarPermille = permille;
    joiner.Taskbar->Show(state, permille / 1000.0);
}

} // namespace tess
