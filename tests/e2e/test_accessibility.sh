#!/bin/bash
# What a screen reader reads of both windows, through a real AT-SPI client
# (pyatspi) on a session bus and accessibility bus of the test's own: every
# control named, with its role; the buttons' hints as their descriptions;
# the list's entries; the progress window a dialog named by its caption, its
# bar and labels with their values. The join is held on a gated slow device
# while the progress window is read. Both buses end with the test.
#
# Usage: test_accessibility.sh <path-to-tessaline>; TESS_SLOWFS names the
# slow file system's program. Without it, or where FUSE cannot mount, it skips.
set -u

TEST_NAME=test_accessibility
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
here=$(cd "$(dirname "$0")" && pwd)

begin_test "${1:-}" python3 cmp dbus-daemon dbus-send
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3's pyatspi is missing (package: python3-pyatspi)"
bus_pid=
trap 'end_test; stop_session_bus' EXIT
mkdir -p "$work/home" "$work/config"
mount_gated_slow_device

step="start a session bus with its accessibility bus"
start_session_bus
start_accessibility_bus

# tree TITLE...: what the client reads of those windows of the program.
tree() {
    /usr/bin/python3 "$here/accessible_tree.py" "$app_pid" "$@" >"$work/tree" || fail "the tree could not be read"
    cat "$work/tree"
}
# has LINE: the tree read last holds this line, spaces at its start aside.
has() {
    sed 's/^ *//' "$work/tree" | grep -qxF -- "$1" || fail "no line '$1' in what a screen reader reads"
}

step="the main window"
printf 'first\n' >"$inputs/one.bin"
printf 'second\n' >"$slow/two.bin"
start_program "$inputs" one.bin "$slow/two.bin"
tree Tessaline
has 'frame "Tessaline"'
has 'list "Files to join"'
has "list item \"$inputs/one.bin\""
has "list item \"$slow/two.bin\""
for button in "Add|Adds files to the list." "Save As|Saves the files in the list into one file." \
    "Up|Move the selected file up in the list." "Down|Move the selected file down in the list." \
    "Delete|Delete selected file in the list." "Clear All|Delete all files in the list."; do
    has "push button \"${button%%|*}\" desc=\"${button#*|}\""
done

step="the progress window of a join held on the slow device"
touch "$gate"
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key ctrl+s
output="$work/joined.bin"
answer_file_dialog "Save As" "$output"
tree "Joinng progress"
has 'dialog "Joinng progress"'
has 'label "Joining..."'
has 'label "Total progress:"'
has 'progress bar "Total progress" value=0/0..1000'
has 'label "0%" desc="Percent done"'
has 'label "Time left" desc="Time left"'
has 'push button "Cancel"'

step="the end of the join"
rm -f "$gate"
wait_for_window '^Info$' 60 >/dev/null || fail "no 'Info' box at the end of the join"
close_info_box
cat "$inputs/one.bin" "$slow/two.bin" | cmp - "$output" || fail "the output is not the inputs joined"
close_program
echo "$TEST_NAME: PASS"
