#!/usr/bin/env bash
# The roles and descriptions a screen reader reads of the Windows program's
# windows through MSAA (window_probe accessible): the list a list, the
# buttons push buttons described by their hints, the progress window a
# dialog, its bar a progress bar with its value. They come from the system's
# proxies of the standard controls and from its annotation service; where
# the system has neither (Wine reads every window as a plain client and
# keeps no annotation), the test skips and says so.
#
# Usage: test_accessible_roles.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_accessible_roles
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
# shellcheck source=wine-accessible.sh
source "$(dirname "$0")/wine-accessible.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

has() {
    sed 's/^ *//' "$work/tree" | grep -qxF -- "$1" || fail "no line '$1' in what a screen reader reads"
}

step="the main window"
# On the slow device, at 4 MB/s: the join lasts about ten seconds.
slow_file "$inputs/large.bin" 40M
start_program "$binary" "$inputs" large.bin
read_tree Tessaline
if grep -qx '  client "Add"' "$work/tree"; then
    skip_test "this system's MSAA reads every control as a plain client with no description (Wine's oleacc has no" \
        "proxies of the standard controls and keeps no annotation); the names are test_accessibility.sh's"
fi
has 'list "Files to join"'
for button in "Add|Adds files to the list." "Save As|Saves the files in the list into one file." \
    "Up|Move the selected file up in the list." "Down|Move the selected file down in the list." \
    "Delete|Delete selected file in the list." "Clear All|Delete all files in the list."; do
    has "push button \"${button%%|*}\" desc=\"${button#*|}\""
done

step="the progress window"
start_held_join "$inputs/large.bin"
read_tree "Joinng progress"
has 'dialog "Joinng progress"'
grep -q '^ *progress bar "Total progress" value="[0-9]*%"$' "$work/tree" || fail "the bar is not read with its value"
grep -q '^ *[a-z ]* "[0-9]*%" desc="Percent done"$' "$work/tree" || fail "the percentage is not described"
answer_box Info Return 120
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null
close_program
echo "$TEST_NAME: PASS"
