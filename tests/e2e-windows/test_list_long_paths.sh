#!/usr/bin/env bash
# The parts of a deep folder in the Windows program's list, under Wine: each
# entry shows its file name, the middle of the path left out, while the
# list's text stays the whole path. A picture of the list is kept
# (wine-list-long-paths.png in the current folder).
#
# Usage: test_list_long_paths.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_list_long_paths
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

step="make the parts"
deep="$inputs/Films and series/2026/Holidays on the coast, with the whole family and the dog/Camera originals (unedited)"
mkdir -p "$deep"
names=()
for n in 001 002 003; do
    printf 'part %s\n' "$n" >"$deep/holidays.mkv.$n"
    names+=("$(windows_path "$deep/holidays.mkv.$n")")
done

step="list them from the command line"
start_program "$binary" "$inputs" "${names[@]}"
items=$("$wine_exe" "$probe" items 2>&1 | tr -d '\r')
[ "$items" = "$(printf '%s\n' "${names[@]}")" ] || fail "the list's text is not the whole paths:
$items"

step="picture of the list"
# The pointer off the list, so that no tip covers it; the designed list box
# is 334 by 410 at 8,8 of the client area.
xdotool mousemove 1200 780
eval "$(xdotool getwindowgeometry --shell "$main")"
keep_screenshot "334x410+$((X + frame + 8))+$((Y + top + 8))" wine-list-long-paths.png

close_program
echo "$TEST_NAME: PASS"
