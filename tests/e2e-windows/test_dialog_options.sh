#!/usr/bin/env bash
# The Windows program's file dialogs under Wine take what the program itself
# answers: the open dialog takes a name that does not exist (the join's set-up
# reports it), and the save dialog takes a read-only file (the overwrite
# question answers it, and No leaves it as it was).
#
# Usage: test_dialog_options.sh <tessaline.exe> [hold_open.exe]
set -u
TEST_NAME=wine_dialog_options
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}"

step="make the inputs"
mkdir -p "$inputs" "$work/out"
printf 'first\n' >"$inputs/a.bin"
printf 'kept' >"$inputs/readonly.bin"
chmod a-w "$inputs/readonly.bin"

step="start the program"
start_program "$binary" "$inputs"

step="the open dialog takes a name that does not exist"
click_button Add
answer_file_dialog Open '"a.bin" "gone.bin"'

step="the save dialog takes a read-only file"
click_button SaveAs
answer_file_dialog "Save As" readonly.bin
answer_box Tessaline n
# After No the dialog asks again; Escape gives up.
window "Save As" >/dev/null || fail "no 'Save As' dialog after No"
sleep 0.5
xdotool key Escape
window_gone_within 10 'Save As' || fail "the 'Save As' dialog did not close after Escape"
[ "$(cat "$inputs/readonly.bin")" = kept ] || fail "the read-only file was touched after No"

step="the name that does not exist is reported at Save As"
click_button SaveAs
answer_file_dialog "Save As" .. out joined.bin
answer_box "Tessaline - Error" Return
grep -q 'gone\.bin' "$inputs/log.txt" 2>/dev/null || fail "log.txt does not name gone.bin"

close_program
echo "$TEST_NAME: PASS"
