#!/usr/bin/env bash
# What a screen reader reads of the Windows program's windows under Wine,
# through MSAA from another process (window_probe accessible): every control
# and both windows named. Then the end of a long join while no window of the
# program is active: the main window's taskbar button is asked to flash,
# which Wine turns into the request for attention that a window manager
# shows. Roles and descriptions are test_accessible_roles.sh's.
#
# Usage: test_accessibility.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_accessibility
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
# shellcheck source=wine-accessible.sh
source "$(dirname "$0")/wine-accessible.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3's Xlib is missing (package: python3-xlib)"
watch_pid=
elsewhere_pid=
trap 'kill $watch_pid $elsewhere_pid 2>/dev/null; end_test' EXIT

# named NAME: an object of the tree read last has this name.
named() {
    grep -q "^ *[a-z ]* \"$1\"\( \|\$\)" "$work/tree" || fail "nothing is named '$1' in what a screen reader reads"
}

step="the main window"
# On the slow device, at 4 MB/s: the join lasts about ten seconds.
slow_file "$inputs/large.bin" 40M
printf 'the last part\n' >"$inputs/tail.bin"
start_program "$binary" "$inputs" large.bin tail.bin
read_tree Tessaline
for name in Tessaline "Files to join" Add "Save As" Up Down Delete "Clear All"; do
    named "$name"
done

step="the progress window"
start_held_join "$inputs/large.bin"
read_tree "Joinng progress"
for name in "Joinng progress" "Joining..." "Total progress:" "Total progress" Cancel; do
    named "$name"
done

step="the end of the join while no window of the program is active"
touch "$work/attention"
/usr/bin/python3 "$here/attention_watch.py" "$work/listening" "$work/attention" &
watch_pid=$!
for _ in $(seq 100); do
    [ -e "$work/listening" ] && break
    sleep 0.1
done
[ -e "$work/listening" ] || fail "the watch of the root window did not start"
# The user goes to another program's window.
"$wine_exe" "$probe" elsewhere >"$work/elsewhere.log" 2>&1 &
elsewhere_pid=$!
for _ in $(seq 100); do
    grep -q foreground "$work/elsewhere.log" && break
    sleep 0.1
done
grep -q foreground "$work/elsewhere.log" || fail "no other window took the foreground"
window Info 120 >/dev/null || fail "no 'Info' box at the end of the join"
flashed=
for _ in $(seq 50); do
    grep -q . "$work/attention" && flashed=1 && break
    sleep 0.1
done
echo "$TEST_NAME: attention asked for: $(tr '\n' ' ' <"$work/attention")"
[ -n "$flashed" ] || fail "the end of the join asked for no attention"
grep -qx "$(printf '0x%x' "$main")" "$work/attention" || fail "attention was asked for another window than the main one"
# The user comes back: the other program goes, and the box takes the keys.
kill "$elsewhere_pid" 2>/dev/null
wait "$elsewhere_pid" 2>/dev/null
elsewhere_pid=
answer_box Info Return
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null
cat "$inputs/large.bin" "$inputs/tail.bin" | cmp - "$inputs/joined.bin" || fail "the output is not the inputs joined"
close_program
echo "$TEST_NAME: PASS"
