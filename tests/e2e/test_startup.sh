#!/bin/bash
# Starts the built program on a virtual display, waits for its main window,
# keeps a screenshot, closes the window as a person would and checks that the
# program ends with exit code 0.
#
# Usage: test_startup.sh <path-to-tessaline>
# The screenshot is written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_startup
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
begin_test "${1:-}" xdpyinfo python3
xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"

step="start the program"
start_program "$work"
echo "test_startup: main window $main"

step="check the size"
# The designed client area is 561 wide; its height adds the menu bar's.
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "test_startup: window geometry ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 561 ] || fail "main window is $WIDTH wide, expected 561"
[ "$HEIGHT" -gt 429 ] || fail "main window is $HEIGHT high, expected the 429 of the client area plus a menu bar"

step="screenshot"
keep_window_screenshot root e2e-startup.png

close_program
echo "test_startup: PASS"
