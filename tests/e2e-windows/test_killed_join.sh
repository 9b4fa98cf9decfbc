#!/usr/bin/env bash
# A join killed mid-way (kill -9) leaves its hidden temporary file beside the
# output; with the Windows program under Wine, the next join into that
# folder removes it. The input is held open by another program, so that the
# join reads it in small steps and is still running when it is killed.
#
# Usage: test_killed_join.sh <tessaline.exe> <hold_open.exe>
set -u
TEST_NAME=wine_killed_join
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
prepare_wine_test "${1:-}" "${2:-}"

step="make the inputs"
outputs="$work/out"
mkdir -p "$outputs"
slow_file "$inputs/slow.bin" 40M
head -c 1000 /dev/urandom >"$inputs/small.bin"
hold_file "$hold_open" "$inputs/slow.bin"

step="a join that is killed mid-way"
start_program "$binary" "$inputs" slow.bin
click_button SaveAs
answer_file_dialog "Save As" "$(windows_path "$outputs/killed.bin")"
join_grows_within 20 "$outputs/killed.bin" || fail "the join writes no hidden file beside its output"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
leftover=$(hidden_beside "$outputs/killed.bin")
[ -n "$leftover" ] || fail "the killed join left nothing behind"
echo "$TEST_NAME: the killed join left $(basename "$leftover")"

step="the next join into the folder"
start_program "$binary" "$inputs" small.bin
click_button SaveAs
answer_file_dialog "Save As" "$(windows_path "$outputs/next.bin")"
answer_box Info Return 60
[ ! -e "$leftover" ] || fail "the next join left the killed one's $(basename "$leftover") in the folder"
cmp "$outputs/next.bin" "$inputs/small.bin" || fail "the next join's output is not its input"
[ ! -e "$outputs/killed.bin" ] || fail "the killed join's output took its name"
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null
close_program
echo "$TEST_NAME: PASS"
