// What the join's progress is, as the taskbar button or the launcher entry
// shows it: the bytes done of the total, in the state of the join.
#include "join/Joiner.h"
#include "join/TextFormat.h"

namespace tess {

// In the thousandths of the progress bar: a tick that moves the bar by less
// than one shows nothing new, and the desktop is not asked a thousand times a
// second.
void Joiner::ReportTaskbar(platform::TaskbarState state)
{
    if (!m_taskbar)
        return;
    const JoinState& join = Join;
    int permille = join.TotalBytes > 0 ? TruncateToInt(1000 * join.DoneBytes / join.TotalBytes) : 0;
    permille = permille < 0 ? 0 : permille > 1000 ? 1000 : permille;
    if (state == platform::TaskbarState::Hidden)
        permille = 0;
    if (state == m_taskbarShown && permille == m_taskbarPermille)
        return;
    m_taskbarShown = state;
    m_taskbarPermille = permille;
    m_taskbar->Show(state, permille / 1000.0);
}

} // namespace tess
