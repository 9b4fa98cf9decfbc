#!/usr/bin/env bash
# The Windows program's ways in besides Add, under Wine, as a Windows user
# meets them: files on the command line (a name with spaces, one beyond
# ASCII, one whose full path is longer than 260 characters, and a missing
# one, which is reported), --version answered in a box, a folder dropped
# from a Linux file manager (an XDND drag, which Wine hands over as
# WM_DROPFILES: its visible files come in natural order, the hidden one
# stays out), the keys of the list (Ctrl+Down, Ctrl+Up, Delete), Insert and
# Ctrl+O (Add), Ctrl+S (Save As), and Escape in the progress window, which
# asks the break question. A drop during the join adds nothing and shows
# nothing. Each output is compared with the inputs joined in the expected
# order.
#
# Usage: test_ways_in.sh <tessaline.exe> <hold_open.exe>
set -u
TEST_NAME=wine_ways_in
# shellcheck source=wine-display.sh
source "$(dirname "$0")/wine-display.sh"

prepare_wine_test "${1:-}" "${2:-}"
need_drop_tool
# Names beyond ASCII reach Wine's command line in the locale's encoding.
export LC_ALL=C.UTF-8

step="make the inputs"
deep="$inputs/$(printf 'a%.0s' {1..90})/$(printf 'b%.0s' {1..90})/$(printf 'c%.0s' {1..90})"
mkdir -p "$deep" "$inputs/parts"
head -c 70000 /dev/urandom >"$inputs/two words.bin"
printf 'gr\xc3\xbc\xc3\x9fe\n' >"$inputs/grüße.bin"
printf 'far away\n' >"$deep/long part.bin"
printf 'four\n' >"$inputs/four.bin"
for name in part10 part2 part1; do
    printf '%s\n' "$name" >"$inputs/parts/$name"
done
# Wine shows files whose names begin with a dot as hidden.
printf 'hidden\n' >"$inputs/parts/.part0"
# What a folder copied from Windows holds besides the parts: none of it may
# come in with the drop (the joined output below would show it).
for name in Thumbs.db desktop.ini ehthumbs.db ._part1 parts.par2 parts.vol00+01.par2 SHA256SUMS part1.sha256sum \
    parts.sfv; do
    printf 'not a part\n' >"$inputs/parts/$name"
done
# On the slow device, at 4 MB/s: the join lasts 20 s while Escape is tried.
slow_file "$inputs/slow.bin" 80M
long_name="${deep#"$inputs/"}/long part.bin"
[ ${#deep} -gt 260 ] || fail "the long path is only ${#deep} characters"

step="--version answers in a box, without a console"
main=
(cd "$inputs" && exec "$wine_exe" "$binary" --version >"$work/version.log" 2>&1) &
version_pid=$!
window Tessaline 60 >/dev/null || fail "no box for --version"
sleep 0.5
xdotool key Return
wait "$version_pid" || fail "--version ended with exit code $?"

step="start the program with three files and a missing one on its command line"
start_program "$binary" "$inputs" "two words.bin" "grüße.bin" "$long_name" missing.bin

no_box() {
    local title
    for title in Tessaline "Tessaline - Error" Info; do
        shown "$title" && fail "an unexpected '$title' box is open"
    done
    return 0
}
keys() {
    xdotool key --delay 200 "$@"
    sleep 0.4
}
expect_output() { # the output, then the inputs it must be joined from
    local output=$1
    shift
    cat "$@" | cmp - "$output" || fail "$(basename "$output") is not the inputs joined in the expected order"
}

step="the missing file is named in an error box"
answer "Tessaline - Error" "" Return

step="drop the folder of parts on the list"
# The drop tool returns when the program has the drop in its queue; the keys
# below come after it, so a box of the drop's would stop them.
drop "$inputs/parts"
# two words, grüße, long part, part1, part2, part10

step="the keys of the list"
xdotool mousemove --window "$main" $((frame + 60)) $((top + 14)) click 1
sleep 0.3
keys Home ctrl+Down
# grüße, two words, long part, part1, part2, part10 (two words selected)
keys End ctrl+Up
# grüße, two words, long part, part1, part10, part2 (part10 selected)
keys Up Delete
# grüße, two words, long part, part10, part2
no_box

step="Insert opens the open dialog; Escape closes it"
keys Insert
window Open 20 >/dev/null || fail "no 'Open' window within 20 s"
# The drop and the keys before were handled before Insert: none showed a box.
no_box
answer Open "" Escape
step="Ctrl+O adds a file through the open dialog"
keys ctrl+o
# The dialog opens in the folder of the last files added: the dropped one's.
window Open 20 >/dev/null || fail "no 'Open' window within 20 s"
sleep 0.8
xdotool type --delay 20 ".."
xdotool key Return
sleep 0.8
answer Open '"four.bin"'
# grüße, two words, long part, part10, part2, four

step="Ctrl+S saves"
keys ctrl+s
answer "Save As" "joined.bin"
answer Info ""
expect_output "$inputs/joined.bin" "$inputs/grüße.bin" "$inputs/two words.bin" "$deep/long part.bin" \
    "$inputs/parts/part10" "$inputs/parts/part2" "$inputs/four.bin"

step="a slow join, broken with Escape"
# Clear All, then the slow file dropped on its own.
xdotool mousemove --window "$main" $((frame + 457)) $((top + 388)) click 1
sleep 0.4
drop "$inputs/slow.bin"
hold_file "$hold_open" "$inputs/slow.bin"
keys ctrl+s
answer "Save As" "broken.bin"
progress=$(window 'Joinng progress' 20) || fail "no progress window within 20 s"
sleep 0.5
step="a drop during the join adds nothing and shows nothing"
drop "$inputs/four.bin"
step="Escape in the progress window, answered No"
xdotool mousemove --window "$progress" 30 40 click 1
keys Escape
# The drop was handled before Escape: the break question must be the only box.
window Tessaline 20 >/dev/null || fail "no break question within 20 s"
for title in "Tessaline - Error" Info; do
    shown "$title" && fail "the drop during the join showed a '$title' box"
done
answer Tessaline "" n
# After No the join goes on: the file it writes grows, and the window stays.
join_grows_within 10 "$inputs/broken.bin" || fail "the output stopped growing after No"
shown 'Joinng progress' || fail "the join ended after No"
step="Escape in the progress window, answered Yes"
xdotool mousemove --window "$progress" 30 40 click 1
keys Escape
answer Tessaline "" y
answer Info "" Return
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null
# A broken join saves nothing.
[ ! -e "$inputs/broken.bin" ] || fail "the broken join left an output"
[ -z "$(hidden_beside "$inputs/broken.bin")" ] || fail "the broken join left $(hidden_beside "$inputs/broken.bin") behind"

step="the list after the join holds the slow file only"
xdotool mousemove --window "$main" $((frame + 60)) $((top + 14)) click 1
keys ctrl+s
answer "Save As" "after.bin"
answer Info "" Return 60
expect_output "$inputs/after.bin" "$inputs/slow.bin"

close_program
echo "$TEST_NAME: PASS"
