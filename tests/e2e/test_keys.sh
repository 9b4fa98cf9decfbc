#!/bin/bash
# The program as a keyboard user meets it, at scale factor 2: started with
# three files on its command line, the list edited with keys alone (Home,
# End, Down, Ctrl+Up, Ctrl+Down, Delete, Ctrl+O into the file dialog), saved
# with Ctrl+S, the Info box answered with Return; the output must be the
# inputs joined in the new order. Screenshots at scale 2 are kept.
#
# Usage: test_keys.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_keys
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
# Everything at twice the pixels, the program and the list's measures alike.
export QT_SCALE_FACTOR=2
SCREEN=2560x1600x24
begin_test "${1:-}" python3 cmp truncate

step="make the inputs"
head -c 150000 /dev/urandom >"$inputs/one.bin"
printf 'second file\n' >"$inputs/two.bin"
make_large_input "$inputs/three.bin"
output="$work/joined.bin"

step="start the program with three files"
start_program "$inputs" one.bin two.bin three.bin
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "test_keys: main window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 1122 ] || fail "main window is $WIDTH wide at scale 2, expected 1122"
# Plain Xvfb has no window manager to hand out the focus, so it is given once.
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"

# Presses keys that change the list, and waits until they have.
keys() {
    changes_list xdotool key --delay 150 "$@"
}
step="screenshot of the list at scale 2"
keep_window_screenshot "$main" e2e-keys-list-scale2.png

# one, two, three
step="move the last entry to the top"
keys End ctrl+Up ctrl+Up
# three, one, two (three selected)
step="move the middle entry down"
keys Down ctrl+Down
# three, two, one (one selected)
step="delete the last entry"
keys Delete
# three, two
step="add it again with Ctrl+O"
add_with_keys() {
    xdotool key ctrl+o
    answer_file_dialog Open "one.bin"
}
changes_list add_with_keys
xdotool windowfocus --sync "$main" 2>/dev/null
# three, two, one

step="save as with Ctrl+S"
# One press: a second one would hide a lost key.
focused_within 5 "$main" || fail "the main window did not take the focus back from the Open dialog"
xdotool key --delay 150 Home
xdotool key ctrl+s
wait_for_window '^Save As$' 5 >/dev/null || fail "no 'Save As' dialog 5 s after Ctrl+S"
answer_file_dialog "Save As" "$output"

step="wait for the Info box"
info=$(wait_for_info_box "$PWD/e2e-keys-progress-scale2.png") || exit 1

step="answer the Info box with Return"
xdotool windowfocus --sync "$info" 2>/dev/null
close_info_box

step="compare the output"
[ -f "$output" ] || fail "no output file $output"
cat "$inputs/three.bin" "$inputs/two.bin" "$inputs/one.bin" | cmp - "$output" ||
    fail "the output is not three, two, one joined"
rm -f "$output"

close_program
echo "test_keys: PASS"
