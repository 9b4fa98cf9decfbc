#!/bin/bash
# Starts the built program on a virtual display, waits for its main window,
# keeps a screenshot, closes the window as a person would and checks that the
# program ends with exit code 0.
#
# Usage: test_startup.sh <path-to-tessaline>
# The screenshot is written to the current folder (the build folder under ctest).
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/virtual-display.sh
source "$here/../../scripts/virtual-display.sh"
fail() {
    echo "test_startup: FAIL: $*" >&2
    if [ -n "${work:-}" ] && [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        cat "$work/app.log" >&2
    fi
    exit 1
}

binary=${1:-}
[ -n "$binary" ] || fail "usage: $0 <path-to-tessaline>"
[ -x "$binary" ] || fail "not an executable file: $binary"
for tool in Xvfb xdotool import xdpyinfo python3; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "'$tool' is missing (packages: xvfb, xdotool, imagemagick, x11-utils, python3)"
done

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display || fail "Xvfb did not start"
xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"
echo "test_startup: virtual display $DISPLAY"

mkdir -p "$work/home" "$work/config"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
    "$binary" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(wait_for_window '^Tessaline$' 20)
[ -n "$window" ] || {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing its window"
    fail "no window named 'Tessaline' within 20 s"
}
echo "test_startup: main window $window"

# The designed client area is 561 wide; its height adds the menu bar's.
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "test_startup: window geometry ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 561 ] || fail "main window is $WIDTH wide, expected 561"
[ "$HEIGHT" -gt 429 ] || fail "main window is $HEIGHT high, expected the 429 of the client area plus a menu bar"

sleep 1 # let it paint
shot="$PWD/e2e-startup.png"
import -window root "$shot" || fail "screenshot failed"
echo "test_startup: screenshot $shot"

python3 "$here/close_window.py" "$window" || fail "could not ask the window to close"
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program still runs 5 s after its window was asked to close"
fi
wait "$app_pid"
rc=$?
app_pid=
[ "$rc" -eq 0 ] || fail "the program ended with exit code $rc, expected 0"
echo "test_startup: PASS"
