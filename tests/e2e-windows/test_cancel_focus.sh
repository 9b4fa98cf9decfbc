#!/usr/bin/env bash
# The progress window under Wine opens with Cancel focused: Space, with no
# Tab or click before, asks the break question, and Yes breaks the join.
#
# Usage: test_cancel_focus.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_cancel_focus
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

step="make the input"
outputs="$work/out"
mkdir -p "$outputs"
# On the slow device, the join lasts long enough to be broken.
slow_file "$inputs/slow.bin" 40M

step="start a slow join"
start_program "$binary" "$inputs"
click_button Add
answer_file_dialog Open '"slow.bin"'
hold_file "$hold_open" "$inputs/slow.bin"
click_button SaveAs
answer_file_dialog "Save As" .. out joined.bin
find_progress_window 20

step="Cancel has the focus"
focus=$("$wine_exe" "$probe" focus 2>&1 | tr -d '\r')
[ "$focus" = Button ] || fail "the focus is on '$focus', not on Cancel"
xdotool key space
answer_box Tessaline y
answer_box Info Return 30
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null
[ ! -e "$outputs/joined.bin" ] || fail "the broken join left an output"

close_program
echo "$TEST_NAME: PASS"
