#!/usr/bin/env bash
# A whole join with the Windows program under Wine, driven as a person would:
# files added through the real open dialog (one name beyond ASCII), reordered
# and thinned with Up, Down and Delete, saved through the real save dialog,
# the overwrite question answered No and then Yes, the break question
# answered No and then Yes on a slow join, the About box from the Info menu,
# the output compared with cat, and the remembered folders read back from
# the registry. Screenshots of both windows are kept.
#
# Usage: test_join.sh <tessaline.exe> <hold_open.exe>
# Screenshots are written to the current folder (the build folder under ctest).
set -u
TEST_NAME=wine_join
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}"

step="make the inputs"
outputs="$work/out"
mkdir -p "$inputs" "$outputs"
head -c 150000 /dev/urandom >"$inputs/one.bin"
printf 'second file\n' >"$inputs/two words.bin"
printf 'gr\xc3\xbc\xc3\x9fe\n' >"$inputs/grüße.bin"
: >"$inputs/empty.bin"
printf 'four\n' >"$inputs/four.bin"
# Joined in 64 KiB steps (it is held open by another program below), this
# one takes a few seconds: time to break the join.
slow_file "$inputs/slow.bin" 40M
output="$outputs/joined result.bin"

step="start the program"
start_program "$binary" "$inputs"
select_entry() { # the n-th entry of the list, from 0, by its keys
    click "$main" $((frame + 60)) $((top + 8 + 6))
    xdotool key Home
    for _ in $(seq "$1"); do xdotool key Down; done
    sleep 0.2
}
screenshot() {
    local id=$1 name=$2
    # The pointer off the windows, so that no hint covers them.
    xdotool mousemove 1200 780
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$PWD/$name" &&
        echo "$TEST_NAME: screenshot $PWD/$name"
    eval "$(xdotool getwindowgeometry --shell "$main")"
}

step="add five files through the open dialog"
click_button Add
answer_file_dialog Open '"one.bin" "two words.bin" "grüße.bin" "empty.bin" "four.bin"'
# one, two words, grüße, empty, four
step="reorder and thin the list"
select_entry 0
click_button Down
click_button Down
# two words, grüße, one, empty, four
select_entry 4
click_button Delete
# two words, grüße, one, empty
select_entry 3
click_button Up
# two words, grüße, empty, one
screenshot "$main" wine-main-window.png

step="save as, output new"
click_button SaveAs
answer_file_dialog "Save As" .. out "joined result.bin"
answer_box Info Return 60
cat "$inputs/two words.bin" "$inputs/grüße.bin" "$inputs/empty.bin" "$inputs/one.bin" >"$work/expected.bin"
cmp "$output" "$work/expected.bin" || fail "the output is not the inputs joined in the list's order"

step="the overwrite question answered No"
printf 'kept' >"$output"
click_button SaveAs
answer_file_dialog "Save As" .. out "joined result.bin"
answer_box Tessaline n

step="the overwrite question answered Yes"
# No showed the save dialog again, over the main window's buttons: the
# program has done all it does after No by then.
window "Save As" >/dev/null || fail "no 'Save As' dialog within 20 s"
[ "$(cat "$output")" = kept ] || fail "the output was touched after No"
answer_file_dialog "Save As" .. out "joined result.bin"
answer_box Tessaline y
answer_box Info Return 60
cmp "$output" "$work/expected.bin" || fail "the output is not the inputs joined after Yes"

step="a slow join, the break question answered No, then Yes"
click_button ClearAll
click_button Add
answer_file_dialog Open '"slow.bin"'
hold_file "$hold_open" "$inputs/slow.bin"
click_button SaveAs
answer_file_dialog "Save As" .. out "joined result.bin"
answer_box Tessaline y
find_progress_window 20
screenshot "$progress" wine-progress-window.png
click "$progress" "$cancel_x" "$cancel_y"
answer_box Tessaline n
# After No the join goes on: the file it writes grows, and the window stays.
join_grows_within 10 "$output" || fail "the output stopped growing after No"
shown 'Joinng progress' || fail "the join ended after No"
click "$progress" "$cancel_x" "$cancel_y"
answer_box Tessaline y
answer_box Info Return 30
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null
# A broken join saves nothing: the earlier output is as it was.
cmp "$output" "$work/expected.bin" || fail "the broken join changed the earlier output"
[ -z "$(hidden_beside "$output")" ] || fail "the broken join left $(hidden_beside "$output") behind"

step="the About box from the Info menu"
xdotool key --delay 300 F10 Return Return
answer_box 'About Tessaline' Return

step="the remembered folders in the registry"
query=$("$wine_exe" reg query "$memory_key\\dir" 2>/dev/null | tr -d '\r')
grep -qF "$(windows_path "$inputs")\\" <<<"$query" || fail "input folder not remembered: $query"
query=$("$wine_exe" reg query "$memory_key\\outputdir" 2>/dev/null | tr -d '\r')
grep -qF "$(windows_path "$outputs")\\" <<<"$query" || fail "output folder not remembered: $query"

close_program
echo "$TEST_NAME: PASS"
