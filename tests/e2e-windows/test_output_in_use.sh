#!/usr/bin/env bash
# An earlier output held open by another program that shares reading and
# writing but not deletion (as a player that opened it with fopen does), or
# shares only reading: with the Windows program under Wine, the join is
# refused before it starts, by a box that says the file is in use, and the
# file is as it was.
#
# Usage: test_output_in_use.sh <tessaline.exe> <hold_open.exe>
set -u
TEST_NAME=wine_output_in_use
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
prepare_wine_test "${1:-}" "${2:-}"

step="make the input and the earlier output, held open"
head -c 300000 /dev/urandom >"$inputs/one.bin"
head -c 1000 /dev/urandom >"$work/old.bin"
output="$work/held.bin"
cp "$work/old.bin" "$output"
start_program "$binary" "$inputs" one.bin

for sharing in shares-writing ""; do
    step="join over the file held open${sharing:+, $sharing}"
    hold_file "$hold_open" "$output" 120 "$sharing"
    click_button SaveAs
    answer_file_dialog "Save As" "$(windows_path "$output")"
    answer_box Tessaline y
    answer_box "Tessaline - Error" Return 30
    box_texts | tail -n 1 | grep -qF 'is in use by another program' ||
        fail "the last box does not say the file is in use: $(box_texts | tail -n 1)"
    box_texts | grep -q '^Joining finished' && fail "the join ran"
    shown 'Joinng progress' && fail "the join's progress window is open"
    cmp "$output" "$work/old.bin" || fail "the refused join changed the held file"
    [ -z "$(hidden_beside "$output")" ] || fail "the refused join left $(hidden_beside "$output") behind"
    kill "$hold_pid" 2>/dev/null
    wait "$hold_pid" 2>/dev/null
done
close_program
echo "$TEST_NAME: PASS"
