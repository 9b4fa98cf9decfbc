#!/bin/bash
# A whole join, driven as a person would: the built program on a virtual
# display, files added through the file dialog, reordered and thinned with
# the Up, Down and Delete buttons, saved with "Save As", the "Info" box
# answered; the output must be the inputs joined in the new order, and the
# program then closes with exit code 0. Screenshots of the filled main window
# and, when it can be caught, of the progress window are kept.
#
# Usage: test_join.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_join
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

binary=${1:-}
[ -n "$binary" ] || fail "usage: $0 <path-to-tessaline>"
[ -x "$binary" ] || fail "not an executable file: $binary"
require_tools Xvfb xdotool import python3 cmp truncate

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

# Inputs. The large one is sparse: it costs no disk to make, and copying it
# takes long enough to catch the progress window.
step="make the inputs"
inputs="$work/in"
mkdir -p "$inputs" "$work/home" "$work/config"
head -c 150000 /dev/urandom >"$inputs/one.bin"
printf 'second file\n' >"$inputs/two words.bin"
: >"$inputs/three.bin"
head -c 4096 /dev/urandom >"$inputs/big.bin"
truncate -s 300M "$inputs/big.bin"
printf 'four\n' >"$inputs/four.bin"
output="$work/joined result.bin"

step="start the program"
start_virtual_display || fail "Xvfb did not start"
echo "test_join: virtual display $DISPLAY, kernel release $(uname -r)"
# Started in the inputs' folder: the file dialog opens there first.
(cd "$inputs" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
    exec "$binary" >"$work/app.log" 2>&1) &
app_pid=$!
main=$(wait_for_window '^Tessaline$' 20)
[ -n "$main" ] || fail "no main window named 'Tessaline' within 20 s"
eval "$(xdotool getwindowgeometry --shell "$main")"
# Positions are those of the designed client area, below the menu bar.
menu=$((HEIGHT - 429))
[ "$menu" -gt 0 ] || fail "main window is $HEIGHT high: no room for a menu bar"
button_x=457
declare -A button_y=([Add]=32 [SaveAs]=100 [Up]=172 [Down]=244 [Delete]=316)

click_button() {
    xdotool mousemove --window "$main" "$button_x" $((menu + button_y[$1])) click 1
    sleep 0.3
}
# The first entry of the list lies just inside its top edge.
click_first_entry() {
    xdotool mousemove --window "$main" 60 $((menu + 8 + 7)) click 1
    sleep 0.3
}
# The absence of any box between the steps: a message would block the rest.
no_box() {
    local box
    for box in Error "Tessaline - Error" Tessaline; do
        if xdotool search --onlyvisible --name "^$box\$" 2>/dev/null | grep -qvx "$main"; then
            fail "an unexpected '$box' box is open"
        fi
    done
}

step="add five files in one go"
click_button Add
answer_file_dialog Open '"one.bin" "two words.bin" "three.bin" "big.bin" "four.bin"'
no_box

# one, two words, three, big, four
step="move the first entry down twice"
click_first_entry
click_button Down
click_button Down
no_box
# two words, three, one, big, four
step="delete the last entry"
click_first_entry
xdotool key End
sleep 0.2
click_button Delete
no_box
# two words, three, one, big; the selection is on big
step="move the selected entry up"
click_button Up
no_box
# two words, three, big, one

step="screenshot of the filled list"
sleep 0.5
list_shot="$PWD/e2e-join-list.png"
import -window root "$list_shot" || fail "screenshot failed"
echo "test_join: screenshot $list_shot"

step="save as"
click_button SaveAs
answer_file_dialog "Save As" "$output"

step="wait for the Info box"
progress_shot=
info=
for _ in $(seq 600); do
    if [ -z "$progress_shot" ] &&
        xdotool search --onlyvisible --name '^Joinng progress$' >/dev/null 2>&1; then
        progress_shot="$PWD/e2e-join-progress.png"
        import -window root "$progress_shot" 2>/dev/null &&
            echo "test_join: screenshot $progress_shot" || progress_shot=
    fi
    info=$(xdotool search --onlyvisible --name '^Info$' 2>/dev/null | head -n 1)
    [ -n "$info" ] && break
    no_box
    sleep 0.1
done
[ -n "$info" ] || fail "no 'Info' box within 60 s"
[ -n "$progress_shot" ] || echo "test_join: the progress window came and went too fast for a screenshot"
sleep 0.3
done_shot="$PWD/e2e-join-finished.png"
import -window root "$done_shot" && echo "test_join: screenshot $done_shot"

step="answer the Info box"
close_info_box

step="compare the output"
[ -f "$output" ] || fail "no output file $output"
cat "$inputs/two words.bin" "$inputs/three.bin" "$inputs/big.bin" "$inputs/one.bin" >"$work/expected.bin"
cmp "$output" "$work/expected.bin" || fail "the output is not the inputs joined in the list's order"
rm -f "$output" "$work/expected.bin"

step="close the program"
close_program
echo "test_join: PASS"
