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
# With TESS_EXPECT_KERNEL_RELEASE=2.6 (the run under setarch --uname-2.6) it
# first checks that uname reports such a release.
set -u

TEST_NAME=test_join
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
begin_test "${1:-}" python3 cmp truncate

step="make the inputs"
head -c 150000 /dev/urandom >"$inputs/one.bin"
printf 'second file\n' >"$inputs/two words.bin"
: >"$inputs/three.bin"
make_large_input "$inputs/big.bin"
printf 'four\n' >"$inputs/four.bin"
output="$work/joined result.bin"

step="start the program"
release=$(uname -r)
echo "test_join: kernel release $release"
# The run as on an old kernel must see the release it was given.
if [ -n "${TESS_EXPECT_KERNEL_RELEASE:-}" ] && [[ "$release" != "$TESS_EXPECT_KERNEL_RELEASE".* ]]; then
    fail "the kernel release is $release, not $TESS_EXPECT_KERNEL_RELEASE.x as this run needs"
fi
# Started in the inputs' folder: the file dialog opens there first.
start_program "$inputs"
eval "$(xdotool getwindowgeometry --shell "$main")"
# Positions are those of the designed client area, below the menu bar.
menu=$((HEIGHT - 429))
[ "$menu" -gt 0 ] || fail "main window is $HEIGHT high: no room for a menu bar"
button_x=457
declare -A button_y=([Add]=32 [SaveAs]=100 [Up]=172 [Down]=244 [Delete]=316)

click_button() {
    xdotool mousemove --window "$main" "$button_x" $((menu + button_y[$1])) click 1
}
# The first entry of the list lies just inside its top edge.
click_first_entry() {
    xdotool mousemove --window "$main" 60 $((menu + 8 + 7)) click 1
}
# The dialog's answer lands in the list.
add_files() {
    click_button Add
    answer_file_dialog Open "$1"
}

step="add five files in one go"
changes_list add_files '"one.bin" "two words.bin" "three.bin" "big.bin" "four.bin"'

# one, two words, three, big, four
step="move the first entry down twice"
changes_list click_first_entry
changes_list click_button Down
changes_list click_button Down
# two words, three, one, big, four
step="delete the last entry"
changes_list click_first_entry
changes_list xdotool key End
changes_list click_button Delete
# two words, three, one, big; the selection is on big
step="move the selected entry up"
changes_list click_button Up
# two words, three, big, one

step="screenshot of the filled list"
keep_window_screenshot root e2e-join-list.png

step="save as"
click_button SaveAs
answer_file_dialog "Save As" "$output"

step="wait for the Info box"
wait_for_info_box "$PWD/e2e-join-progress.png" >/dev/null || exit 1
keep_window_screenshot root e2e-join-finished.png

step="answer the Info box"
close_info_box

step="compare the output"
[ -f "$output" ] || fail "no output file $output"
cat "$inputs/two words.bin" "$inputs/three.bin" "$inputs/big.bin" "$inputs/one.bin" >"$work/expected.bin"
cmp "$output" "$work/expected.bin" || fail "the output is not the inputs joined in the list's order"
rm -f "$output" "$work/expected.bin"

close_program
echo "test_join: PASS"
