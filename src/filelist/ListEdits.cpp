// Up, Down, Delete and Clear All. The entries are exchanged and removed by
// index; equal entries may occur, so nothing here goes by text.
#include <utility>

#include "common/ListText.h"
#include "common/Messages.h"
#include "filelist/EditChecks.h"
#include "filelist/FileList.h"
#include "filelist/ListEntries.h"

namespace tess {

namespace {

// Shows the refusal of `edit`, if any; true when the edit may go ahead.
bool MayEdit(FileList& list, ListEdit edit)
{
    const char* refusal = EditRefusal(edit, list.ListBox1.Count(), list.ListBox1.SelectedIndex());
    if (!refusal)
        return true;
    ShowMessage(list.Platform, refusal, "Error", MessageStyle::Ok);
    return false;
}

// Exchanges the entries `upper` and `upper + 1`, keeping the pair in
// UpperEntry and LowerEntry, and selects `newSelection`.
void ExchangeWithNext(FileList& list, int upper, int newSelection)
{
    std::vector<WideString> entries = ReadEntries(list.ListBox1);
    list.UpperEntry = entries[upper];
    list.LowerEntry = entries[upper + 1];
    std::swap(entries[upper], entries[upper + 1]);
    list.ListBox1.ReplaceItems(entries);
    list.ListBox1.Select(newSelection);
}

} // namespace

void FileList::Up()
{
    if (Joining() || !MayEdit(*this, ListEdit::Up))
        return;
    const int selected = ListBox1.SelectedIndex();
    ExchangeWithNext(*this, selected - 1, selected - 1);
}

void FileList::Down()
{
    if (Joining() || !MayEdit(*this, ListEdit::Down))
        return;
    const int selected = ListBox1.SelectedIndex();
    ExchangeWithNext(*this, selected, selected + 1);
}

void FileList::Delete()
{
    if (Joining() || !MayEdit(*this, ListEdit::Delete))
        return;
    const int selected = ListBox1.SelectedIndex();
    std::vector<WideString> entries = ReadEntries(ListBox1);
    entries.erase(entries.begin() + selected);
    ListBox1.ReplaceItems(entries);
    // The entry that moved into the gap, else the new last one, else none.
    const int count = ListBox1.Count();
    if (selected < count)
        ListBox1.Select(selected);
    else if (selected > 0)
        ListBox1.Select(selected - 1);
}

void FileList::ClearAll()
{
    if (Joining())
        return;
    SetText(ListBox1, nullptr);
}

} // namespace tess
