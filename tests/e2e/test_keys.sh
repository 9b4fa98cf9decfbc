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

binary=${1:-}
[ -n "$binary" ] || fail "usage: $0 <path-to-tessaline>"
[ -x "$binary" ] || fail "not an executable file: $binary"
binary=$(realpath "$binary")
require_tools Xvfb xdotool import python3 cmp truncate

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

# The large input is sparse: it costs no disk to make, and copying it takes
# long enough to catch the progress window.
step="make the inputs"
inputs="$work/in"
mkdir -p "$inputs" "$work/home" "$work/config"
head -c 150000 /dev/urandom >"$inputs/one.bin"
printf 'second file\n' >"$inputs/two.bin"
head -c 4096 /dev/urandom >"$inputs/three.bin"
truncate -s 300M "$inputs/three.bin"
output="$work/joined.bin"

step="start the program with three files"
start_virtual_display 2560x1600x24 || fail "Xvfb did not start"
echo "test_keys: virtual display $DISPLAY"
(cd "$inputs" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR=2 exec "$binary" one.bin two.bin three.bin >"$work/app.log" 2>&1) &
app_pid=$!
main=$(wait_for_window '^Tessaline$' 20)
[ -n "$main" ] || fail "no main window named 'Tessaline' within 20 s"
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "test_keys: main window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 1122 ] || fail "main window is $WIDTH wide at scale 2, expected 1122"
# Plain Xvfb has no window manager to hand out the focus, so it is given once.
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
sleep 0.5

# Presses keys; any box that opens is a failure, since none is expected.
keys() {
    xdotool key --delay 150 "$@"
    sleep 0.3
    local box
    for box in Error "Tessaline - Error" Tessaline; do
        if xdotool search --onlyvisible --name "^$box\$" 2>/dev/null | grep -qvx "$main"; then
            fail "an unexpected '$box' box is open after: $*"
        fi
    done
}
step="screenshot of the list at scale 2"
list_shot="$PWD/e2e-keys-list-scale2.png"
import -window "$main" "$list_shot" || fail "screenshot failed"
echo "test_keys: screenshot $list_shot"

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
xdotool key ctrl+o
answer_file_dialog Open "one.bin"
xdotool windowfocus --sync "$main" 2>/dev/null
# three, two, one

step="save as with Ctrl+S"
keys Home
xdotool key ctrl+s
answer_file_dialog "Save As" "$output"

step="wait for the Info box"
info=$(wait_for_info_box "$PWD/e2e-keys-progress-scale2.png")

step="answer the Info box with Return"
xdotool windowfocus --sync "$info" 2>/dev/null
close_info_box

step="compare the output"
[ -f "$output" ] || fail "no output file $output"
cat "$inputs/three.bin" "$inputs/two.bin" "$inputs/one.bin" | cmp - "$output" ||
    fail "the output is not three, two, one joined"
rm -f "$output"

step="close the program"
close_program
echo "test_keys: PASS"
