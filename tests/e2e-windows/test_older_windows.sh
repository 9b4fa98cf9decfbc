#!/usr/bin/env bash
# The Windows program told by Wine that it runs on Windows XP: Add takes the
# first chosen file as the last one, as that Windows's open dialog returns it
# first. Three files added in one go and joined must come out as the second,
# the third, then the first.
#
# Usage: test_older_windows.sh <tessaline.exe> [hold_open.exe]
set -u
TEST_NAME=wine_older_windows
# shellcheck source=wine-display.sh
source "$(dirname "$0")/wine-display.sh"

prepare_wine_test "${1:-}"

step="a copy of the program that Wine presents Windows XP to"
xp="$work/tessaline-xp.exe"
cp "$binary" "$xp"
"$wine_exe" reg add 'HKCU\Software\Wine\AppDefaults\tessaline-xp.exe' /v Version /d winxp64 /f >/dev/null 2>&1 ||
    fail "cannot set the Windows version for the copy"

step="make the inputs"
mkdir -p "$inputs"
for name in a b c; do
    printf '%s\n' "$name$name$name" >"$inputs/$name.bin"
done
output="$inputs/joined.bin"

step="start the program"
start_program "$xp" "$inputs"

press() { # a button by its designed centre height
    xdotool mousemove --window "$main" $((frame + 457)) $((top + $1)) click 1
    sleep 0.4
}
answer() { # types into the dialog or box with this title, then Return
    local id
    id=$(wait_for_window "^$1\$" 20) || fail "no window '$1' within 20 s"
    sleep 1
    [ -n "$2" ] && xdotool type --delay 20 "$2"
    xdotool key Return
    window_gone_within 10 "$1" || fail "the '$1' window did not close"
}

step="add three files in one go"
press 32
answer Open '"a.bin" "b.bin" "c.bin"'
step="join them"
press 100
answer "Save As" joined.bin
answer Info ""
cat "$inputs/b.bin" "$inputs/c.bin" "$inputs/a.bin" >"$work/expected.bin"
cmp "$output" "$work/expected.bin" || fail "the first chosen file did not come last: $(tr '\n' ' ' <"$output")"

close_program
echo "$TEST_NAME: PASS"
