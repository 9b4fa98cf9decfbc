#!/bin/bash
# The program on a Wayland session that has an X server (Xwayland, as GNOME
# and KDE start it), with Qt's Wayland platform installed and no platform
# chosen by the user: it must run through X, where the progress window's
# rules hold. Weston, headless, is the compositor and Xwayland's window
# manager. The progress window must be no transient of the main window
# (weston's window manager keeps no X window on top, and after it frames a
# window it sends none the configure event that tells where the window is:
# the placement over the main window and on top are the xcb stage's, under
# openbox); minimised, it must hide and minimise the main window;
# and a restore of the main window, reported by the window manager with
# nothing on the screen to repaint (a compositor shows the window from what
# it kept of it), must bring it back at once. Weston minimises no X window
# itself, so the test reports the two states as a window manager does
# (WM_STATE). The join's input is on a gated slow device, held until the
# test is done with its window. Xwayland's pictures of both windows are kept.
# Weston's seat gives no X client the keys that
# a test sends (XTEST), so the test drives the windows over AT-SPI, as a
# screen reader's user does.
#
# Usage: test_xwayland.sh <path-to-tessaline>; TESS_SLOWFS names the slow
# file system's program. It skips without weston, Xwayland, the Wayland
# platform plugin (qt6-wayland) or a slow device.
set -u

TEST_NAME=test_xwayland
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
here=$(cd "$(dirname "$0")" && pwd)

step="start weston with Xwayland, and the buses"
begin_weston_test "${1:-}" cmp xprop
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3's Xlib is missing (package: python3-xlib)"
export DISPLAY=$xwayland_display
echo "$TEST_NAME: WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY"

step="start the program with both displays and no platform chosen"
printf 'first\n' >"$inputs/one.bin"
printf 'second\n' >"$slow/two.bin"
(cd "$inputs" && exec env -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    TESSALINE_QT_DIALOGS=1 WAYLAND_DEBUG=client "$binary" one.bin "$slow/two.bin" >"$work/app.log" 2>&1) &
app_pid=$!
main=$(wait_for_window '^Tessaline$' 20) || fail "no main window on Xwayland's display"
# WAYLAND_DEBUG prints every request of a Wayland client: there is none.
grep -q 'wl_display@1\.' "$work/app.log" && fail "the program went to the Wayland display"

step="a join, its input held"
output="$work/joined.bin"
drive_held_join "$output"
progress=$(wait_for_window '^Joinng progress$' 10) || fail "no progress window"
window_gone_within 5 "Save As" || fail "the save dialog stays open"

step="the progress window is a window of its own"
xprop -id "$progress" WM_TRANSIENT_FOR | grep -q 'not found' || fail "the progress window is a transient"
# Each window as Xwayland holds it: weston's own picture of the screen keeps
# the last frame of a window that Xwayland unmapped (the save dialog).
import -window "$main" "$PWD/e2e-xwayland-main.png" && import -window "$progress" "$PWD/e2e-xwayland-progress.png" &&
    echo "$TEST_NAME: screenshots $PWD/e2e-xwayland-main.png $PWD/e2e-xwayland-progress.png"

step="the progress window minimised"
wm_state() {
    /usr/bin/python3 "$here/wm_state.py" "$1" "$2" || fail "cannot set the state of window $1"
}
wm_state "$progress" iconic
gone_within 10 xdotool search --onlyvisible --name '^Joinng progress$' || fail "the minimised progress window stays shown"
# The program asks the window manager to minimise the main window, which
# weston does not do: the test does it.
wm_state "$main" iconic

step="the main window restored"
wm_state "$main" normal
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Joinng progress$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Joinng progress$' >/dev/null 2>&1 ||
    fail "the restore of the main window did not bring the progress window back"

step="the end of the join"
rm -f "$gate"
drive wait alert Info
drive press alert Info OK
# The press is queued: a close asked while the box is open would be refused.
window_gone_within 5 Info || fail "the Info box stays open after OK"
cat "$inputs/one.bin" "$slow/two.bin" | cmp - "$output" || fail "the output is not the inputs joined"
close_program
echo "$TEST_NAME: PASS"
