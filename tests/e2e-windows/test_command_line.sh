#!/usr/bin/env bash
# Names on the Windows program's command line as Explorer, Send To and
# scripts write them, under Wine: a folder quoted with its trailing backslash
# ("C:\parts\"), a drive root ("T:\") and names after them, each read as
# itself; and a name with a lone surrogate, which has no UTF-8 form and is
# refused in a box that names UTF-16. The list has the focus from the start
# (the box gives it back): Home and Delete work before any click.
#
# Usage: test_command_line.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_command_line
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

# Starts the program with exactly this command line after its quoted name
# (the probe passes it through CreateProcessW untouched) and waits for its
# main window, as start_program does.
start_with_command_line() {
    local folder=$1 arguments=$2
    (cd "$folder" && exec "$wine_exe" "$probe" run "$(windows_path "$binary")" "$arguments" >"$work/app.log" 2>&1) &
    app_pid=$!
    main=$(wait_for_window '^Tessaline$' 60)
    [ -n "$main" ] || fail "no main window named 'Tessaline' within 60 s"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    frame=$(((WIDTH - 561) / 2))
    top=$((HEIGHT - 429 - frame))
}
# The list's entries, one a line.
items() {
    "$wine_exe" "$probe" items 2>&1 | tr -d '\r'
}
expect_items() {
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(items)" = "$expected" ] || fail "the list holds:
$(items)
and not:
$expected"
}

step="make the inputs"
mkdir -p "$inputs/parts" "$work/drive"
for name in part10 part2 part1; do
    printf '%s\n' "$name" >"$inputs/parts/$name"
done
printf 'a\n' >"$work/drive/a.bin"
printf 'b\n' >"$work/drive/b.bin"
printf 'two\n' >"$inputs/two words.bin"
# A drive of its own, T:, whose root holds two files: no other test uses T:.
ln -sfn "$work/drive" "$WINEPREFIX/dosdevices/t:"
trap 'rm -f "$WINEPREFIX/dosdevices/t:"; end_test' EXIT
parts=$(windows_path "$inputs/parts")
two=$(windows_path "$inputs/two words.bin")

step="a quoted folder and a quoted drive, each with its trailing backslash, and a lone surrogate"
start_with_command_line "$inputs" "\"$parts\\\" \"T:\\\" \"$(windows_path "$inputs")\\bad{U+D800}.bin\" \"$two\""
window 'Tessaline - Error' 20 >/dev/null || fail "no error box for the name with a lone surrogate"
sleep 0.5
report=$("$wine_exe" "$probe" box 'Tessaline - Error' 2>&1 | tr -d '\r')
echo "$TEST_NAME: the report: $report"
replacement=$'\xef\xbf\xbd' # U+FFFD, as the name is shown
expected="These files were not added because their names are not valid UTF-16:
\"$(windows_path "$inputs")\\bad$replacement.bin\""
[ "$report" = "$expected" ] || fail "the report reads:
$report
and not:
$expected"
xdotool key Return
window_gone_within 10 'Tessaline - Error' || fail "the error box stays after Return"
expect_items "$parts\\part1" "$parts\\part2" "$parts\\part10" 'T:\a.bin' 'T:\b.bin' "$two"

step="the list has the focus from the start"
focus=$("$wine_exe" "$probe" focus 2>&1 | tr -d '\r')
[ "$focus" = ListBox ] || fail "the focus is on '$focus', not on the list"
# Home selects the first entry and Delete removes it, with no click before.
xdotool key --delay 200 Home Delete
sleep 0.5
expect_items "$parts\\part2" "$parts\\part10" 'T:\a.bin' 'T:\b.bin' "$two"
close_program

echo "$TEST_NAME: PASS"
