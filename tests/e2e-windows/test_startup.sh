#!/usr/bin/env bash
# The Windows program under Wine on a virtual display: the main window appears
# at its designed client size with its menu, a screenshot is kept, and Alt+F4
# closes it with exit code 0.
#
# Usage: test_startup.sh <tessaline.exe> [hold_open.exe]
# The screenshot is written to the current folder (the build folder under ctest).
set -u
TEST_NAME=wine_startup
# shellcheck source=wine-display.sh
source "$(dirname "$0")/wine-display.sh"

prepare_wine_test "${1:-}"

step="start the program"
start_program "$binary" "$work"

step="check the size"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The frame Wine draws is a few pixels wide; caption and menu bar lie above
# the designed client area of 561 by 429.
if [ "$frame" -lt 0 ] || [ "$frame" -gt 12 ]; then fail "window is $WIDTH wide: not 561 plus a frame"; fi
if [ "$top" -lt 30 ] || [ "$top" -gt 80 ]; then fail "window is $HEIGHT high: not 429 plus caption and menu"; fi
echo "$TEST_NAME: window ${WIDTH}x${HEIGHT}, client 561x429 below ${top} px of caption and menu"

step="screenshot"
shot="$PWD/$TEST_NAME.png"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot" || fail "screenshot failed"
echo "$TEST_NAME: screenshot $shot"

close_program
echo "$TEST_NAME: PASS"
