#!/usr/bin/env bash
# The Windows program under Wine at 192 DPI (LogPixels), or at the DPI given
# in WINE_DPI: the main window, the open and save dialogs, the progress
# window and the break question are shown and kept as screenshots
# (wine-dpi<N>-*.png in the current folder); the two windows must come out
# at their designed client sizes times the scale.
#
# Usage: test_hidpi.sh <tessaline.exe> <hold_open.exe>
set -u
TEST_NAME=wine_hidpi
# shellcheck source=wine-display.sh
source "$(dirname "$0")/wine-display.sh"

dpi=${WINE_DPI:-192}
scale=$((dpi / 96))
# A screen the windows fit on at this scale. Wine learns the screen's size
# when its server starts: a server left from a smaller screen would keep the
# windows to that size, so it is started afresh, before and after.
SCREEN="$((1280 * scale))x$((800 * scale))x24"
wineserver -k 2>/dev/null
prepare_wine_test "${1:-}" "${2:-}"

step="set $dpi DPI"
set_dpi() {
    "$wine_exe" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
set_dpi "$dpi" || fail "cannot set LogPixels"
trap 'set_dpi 96; wineserver -k 2>/dev/null; end_test' EXIT

step="make the inputs"
mkdir -p "$work/in"
printf 'first\n' >"$work/in/first part.bin"
slow_file "$work/in/slow.bin" 160M

step="start the program"
start_program "$binary" "$work/in" "first part.bin" slow.bin
# The frame and caption grow with the DPI too; the client area must be the
# designed one times the scale.
between() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }
between "$frame" 0 $((12 * scale)) ||
    fail "the main window is $WIDTH wide: not $((561 * scale)) plus a frame"
between "$top" $((20 * scale)) $((80 * scale)) ||
    fail "the main window is $HEIGHT high: not $((429 * scale)) plus caption and menu"
echo "$TEST_NAME: main window ${WIDTH}x${HEIGHT} at $dpi DPI"

shot() { # window id, name
    xdotool mousemove 0 0
    sleep 1
    local WIDTH HEIGHT X Y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$PWD/wine-dpi$dpi-$2.png" ||
        fail "screenshot failed"
    echo "$TEST_NAME: screenshot $PWD/wine-dpi$dpi-$2.png (${WIDTH}x${HEIGHT})"
}
step="the main window"
shot "$main" main-window

hold_file "$hold_open" "$work/in/slow.bin"

step="the open dialog"
xdotool mousemove --window "$main" $((frame + 60 * scale)) $((top + 14 * scale)) click 1
xdotool key ctrl+o
dialog=$(window Open 20) || fail "no open dialog"
shot "$dialog" open-dialog
xdotool key Escape
window_gone_within 10 'Open' || fail "the open dialog stays"

step="the save dialog"
xdotool key ctrl+s
dialog=$(window "Save As" 20) || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 joined.bin
shot "$dialog" save-dialog
xdotool key Return

step="the progress window"
progress=$(window 'Joinng progress' 20) || fail "no progress window"
shot "$progress" progress-window
eval "$(xdotool getwindowgeometry --shell "$progress")"
between "$WIDTH" $((434 * scale)) $((458 * scale)) ||
    fail "the progress window is $WIDTH wide: not $((434 * scale)) plus a frame"

step="the break question"
xdotool mousemove --window "$progress" $((30 * scale)) $((40 * scale)) click 1
xdotool key Escape
box=$(window Tessaline 20) || fail "no break question after Escape"
shot "$box" message-box
xdotool key y
window Info 30 >/dev/null || fail "no Info box after the break"
sleep 0.5
xdotool key Return
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null

close_program
echo "$TEST_NAME: PASS"
