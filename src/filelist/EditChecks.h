// The refusals of Up, Down and Delete: which message, if any, stops an edit of
// the list as it stands.
#pragma once

namespace tess {

enum class ListEdit { Up, Down, Delete };

// The message that refuses `edit` on a list of `count` entries whose selected
// entry is `selected` (-1 when none); nullptr when the edit may go ahead.
// The conditions are tested in a fixed order and the first that holds wins.
const char* EditRefusal(ListEdit edit, int count, int selected);

} // namespace tess
