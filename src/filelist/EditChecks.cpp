#include "filelist/EditChecks.h"

namespace tess {

const char* EditRefusal(ListEdit edit, int count, int selected)
{
    if (count <= 0)
        return "There are no items in the list.";
    // A single entry can be deleted, but there is nothing to exchange it with.
    if (count == 1 && edit != ListEdit::Delete)
        return "There is only one item in the list.";
    if (selected < 0 || selected >= count)
        return "An item must be selected!";
    if (edit == ListEdit::Up && selected == 0)
        return "Item is on the top.";
    if (edit == ListEdit::Down && selected == count - 1)
        return "Item is on the bottom.";
    return nullptr;
}

} // namespace tess
