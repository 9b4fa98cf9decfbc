#!/bin/bash
# The program on a native Wayland session with no X server: weston, headless,
# as the compositor, and Qt's Wayland platform. It must join, and its
# progress window must be a transient child of the main window
# (xdg_toplevel.set_parent, read from the protocol that WAYLAND_DEBUG
# prints), so that the compositor places and stacks it with its parent. No
# input can be sent to a Wayland client from outside: the test drives the
# windows over AT-SPI, as a screen reader's user does. The join's input is
# on a gated slow device, held while a screenshot of both windows is taken.
#
# Usage: test_wayland_native.sh <path-to-tessaline>; TESS_SLOWFS names the
# slow file system's program. It skips without weston, the Wayland platform
# plugin (qt6-wayland) or a slow device.
set -u

TEST_NAME=test_wayland_native
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

step="start weston and the buses"
begin_weston_test "${1:-}" cmp

step="start the program on Wayland alone"
printf 'first\n' >"$inputs/one.bin"
printf 'second\n' >"$slow/two.bin"
# A headless weston has no seat, and Qt 6.4's Wayland text input then reads
# a seat that is not there as soon as an entry draws its cursor: the input
# method stays Qt's own. Desktops have a seat.
(cd "$inputs" && exec env -u DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    TESSALINE_QT_DIALOGS=1 QT_IM_MODULE=none WAYLAND_DEBUG=client "$binary" one.bin "$slow/two.bin" >"$work/app.log" 2>&1) &
app_pid=$!
drive wait frame Tessaline
grep -q 'xdg_toplevel@[0-9]*\.set_title("Tessaline")' "$work/app.log" ||
    fail "the main window is no Wayland toplevel"

step="a join, its input held"
output="$work/joined.bin"
drive_held_join "$output"
drive wait dialog "Joinng progress"
# The compositor shows what the program has drawn once it has the frame.
for _ in $(seq 50); do
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Joinng progress")' "$work/app.log" && break
    sleep 0.1
done
shoot_weston "$PWD/e2e-wayland-native-windows.png"

step="the progress window is a transient child of the main window"
# toplevel NAME: the protocol id of the toplevel titled NAME.
toplevel() {
    sed -n "s/.*-> xdg_toplevel@\\([0-9]*\\)\\.set_title(\"$1\")\$/\\1/p" "$work/app.log" | tail -n 1
}
main_id=$(toplevel Tessaline)
progress_id=$(toplevel "Joinng progress")
[ -n "$progress_id" ] || fail "the progress window is no Wayland toplevel"
echo "$TEST_NAME: main window xdg_toplevel@$main_id, progress window xdg_toplevel@$progress_id"
grep "xdg_toplevel@$progress_id\\.set_parent" "$work/app.log"
grep -q "xdg_toplevel@$progress_id\\.set_parent(xdg_toplevel@$main_id)" "$work/app.log" ||
    fail "the progress window is not a child of the main window"

step="the end of the join"
rm -f "$gate"
drive wait alert Info
drive press alert Info OK
cat "$inputs/one.bin" "$slow/two.bin" | cmp - "$output" || fail "the output is not the inputs joined"
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=
echo "$TEST_NAME: PASS"
