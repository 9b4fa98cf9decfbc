#!/usr/bin/env bash
# Names with a trailing dot or space under Wine: "p." and "q " on the
# command line are listed and joined as themselves, never as "p" and "q",
# which lie beside them; an output named "r." leaves "r" as it was.
#
# Usage: test_exact_names.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_exact_names
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

step="make the inputs"
printf 'plain p\n' >"$inputs/p"
printf 'dotted\n' >"$inputs/p."
printf 'plain q\n' >"$inputs/q"
printf 'spaced\n' >"$inputs/q "
printf 'untouched\n' >"$inputs/r"
folder=$(windows_path "$inputs")

step="list them from the command line"
start_program "$binary" "$inputs" "p." "q "
items=$("$wine_exe" "$probe" items 2>&1 | tr -d '\r')
[ "$items" = "$(printf '%s\n' "$folder\\p." "$folder\\q ")" ] || fail "the list holds:
$items"

step="join them into r."
click_button SaveAs
answer_file_dialog "Save As" "$folder\\r."
answer_box Info Return 60
[ "$(cat "$inputs/r.")" = "$(printf 'dotted\nspaced')" ] || fail "r. holds '$(cat "$inputs/r." 2>&1)', not p. and q "
[ "$(cat "$inputs/r")" = untouched ] || fail "r was changed"

close_program
echo "$TEST_NAME: PASS"
