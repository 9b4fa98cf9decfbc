#!/bin/bash
# The end of a long join while no window of the program is active, as a user
# who went elsewhere has it: a session bus of the test's own, dbus-monitor
# listening as a notification server would, and a join of the real program
# that lasts more than five seconds (its input on a slow device) during which
# the X focus leaves the program. The program must call
# org.freedesktop.Notifications.Notify with its name, its desktop entry and
# the text of the end box. The same join again with the program active must
# call nothing. A window manager gives the focus, as on a desktop. What
# dbus-monitor printed is kept in the output.
#
# Usage: test_end_notice.sh <path-to-tessaline>; TESS_SLOWFS names the slow
# file system's program. Without it, or where FUSE cannot mount, it skips.
set -u

TEST_NAME=test_end_notice
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

[ -x "${TESS_SLOWFS:-}" ] || skip_test "no slow file system was built (libfuse3 missing)"
begin_test "${1:-}" cmp xprop openbox dbus-daemon dbus-monitor dbus-send
bus_pid=
monitor_pid=
wm_pid=
elsewhere_pid=
device="$work/device"
slow="$work/slow"
unmount_slow() {
    umount -l "$slow" 2>/dev/null || fusermount3 -u -z "$slow" 2>/dev/null
}
trap 'kill $monitor_pid $wm_pid $elsewhere_pid 2>/dev/null; unmount_slow; end_test; stop_session_bus' EXIT
mkdir -p "$device" "$slow"
# 200 kB a second: 1.6 MB take eight seconds to read.
"$TESS_SLOWFS" "$device" 200000 "$slow" 2>"$work/slowfs.log" ||
    skip_test "cannot mount a FUSE file system here: $(cat "$work/slowfs.log")"

step="start a window manager"
start_window_manager

step="start a session bus and listen to it"
start_session_bus
interface=org.freedesktop.Notifications
dbus-monitor --session "type='method_call',interface='$interface'" >"$work/monitor.log" 2>&1 &
monitor_pid=$!
# The monitor listens once it prints a call sent after it started.
listening=
for _ in $(seq 100); do
    dbus-send --session --type=method_call --dest=org.freedesktop.DBus / "$interface.Ping" 2>/dev/null
    grep -q "member=Ping" "$work/monitor.log" && listening=1 && break
    sleep 0.1
done
[ -n "$listening" ] || fail "dbus-monitor does not listen: $(cat "$work/monitor.log")"
notify_calls() {
    grep -c "member=Notify" "$work/monitor.log"
}

step="a long join that ends while the program is not active"
head -c 1600000 /dev/urandom >"$device/big.bin"
printf 'first\n' >"$inputs/one.bin"
output="$work/joined.bin"
start_program "$inputs" one.bin "$slow/big.bin"
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key ctrl+s
answer_file_dialog "Save As" "$output"
wait_for_window '^Joinng progress$' 10 >/dev/null || fail "no progress window"
# The user goes to another program's window.
/usr/bin/python3 "$(dirname "$0")/elsewhere_window.py" &
elsewhere_pid=$!
elsewhere=$(wait_for_window '^Elsewhere$' 10) || fail "the other program's window did not show"
xdotool windowactivate --sync "$elsewhere" || fail "cannot activate the other program's window"
info=$(wait_for_window '^Info$' 60) || fail "no 'Info' box at the end of the join"
for _ in $(seq 50); do
    [ "$(notify_calls)" -ge 1 ] && break
    sleep 0.1
done
echo "$TEST_NAME: what dbus-monitor printed of the call:"
sed -n '/member=Notify/,$p' "$work/monitor.log"
[ "$(notify_calls)" = 1 ] || fail "$(notify_calls) Notify calls, not one"
# The arguments in order: the program, no notice replaced, its icon, the
# summary, the body (the end box's text), no actions, the desktop entry.
sed -n '/member=Notify/,$p' "$work/monitor.log" | awk '
    /^   string / { strings[++n] = substr($0, index($0, "\"")) }
    /^   uint32 / { replaced = $2 }
    END {
        if (strings[1] != "\"Tessaline\"") print "the program is named " strings[1]
        if (replaced != "0") print "it replaces notice " replaced
        if (strings[3] != "\"Tessaline\"") print "the summary is " strings[3]
        if (strings[4] !~ /^"Joining finished \(elapsed time: 0:0.[0-9][0-9].\)\."$/) print "the body is " strings[4]
    }' >"$work/faults"
grep -q 'string "desktop-entry"' "$work/monitor.log" || echo "no desktop-entry hint" >>"$work/faults"
[ -s "$work/faults" ] && fail "$(cat "$work/faults")"
xdotool windowfocus --sync "$info" 2>/dev/null
close_info_box
cat "$inputs/one.bin" "$slow/big.bin" | cmp - "$output" || fail "the output is not the inputs joined"
rm -f "$output"

step="the same join with the program active"
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key ctrl+s
answer_file_dialog "Save As" "$output"
wait_for_window '^Joinng progress$' 10 >/dev/null || fail "no progress window"
info=$(wait_for_window '^Info$' 60) || fail "no 'Info' box at the end of the second join"
xdotool windowfocus --sync "$info" 2>/dev/null
close_info_box
# The first call reached the monitor before its box; a second would have too.
[ "$(notify_calls)" = 1 ] || fail "a join that ended in the user's sight called Notify too"
close_program
echo "$TEST_NAME: PASS"
