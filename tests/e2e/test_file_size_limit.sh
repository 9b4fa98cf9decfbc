#!/bin/bash
# The program under a file-size limit, as systemd units and shared hosts set
# one: the join writes past the limit, so the write fails. The program must
# stay alive and end the join with the write-failure box, not die from
# SIGXFSZ with a cut output and no word. The output holds exactly the bytes
# the limit lets through. A screenshot of the box is kept.
#
# Usage: test_file_size_limit.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_file_size_limit
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

binary=${1:-}
[ -n "$binary" ] || fail "usage: $0 <path-to-tessaline>"
[ -x "$binary" ] || fail "not an executable file: $binary"
binary=$(realpath "$binary")
require_tools Xvfb xdotool import python3 cmp prlimit

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

step="make the inputs"
inputs="$work/in"
mkdir -p "$inputs" "$work/home" "$work/config"
head -c 150000 /dev/urandom >"$inputs/one.bin"
head -c 150000 /dev/urandom >"$inputs/two.bin"
output="$work/joined.bin"
limit=200000

step="start the program under a file-size limit of $limit bytes"
start_virtual_display 1280x800x24 || fail "Xvfb did not start"
(cd "$inputs" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
    exec prlimit --fsize="$limit" "$binary" one.bin two.bin >"$work/app.log" 2>&1) &
app_pid=$!
main=$(wait_for_window '^Tessaline$' 20)
[ -n "$main" ] || fail "no main window named 'Tessaline' within 20 s"
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"

step="save as with Ctrl+S"
xdotool key ctrl+s
answer_file_dialog "Save As" "$output"

step="wait for the write-failure box"
box=
for _ in $(seq 300); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid"
        rc=$?
        app_pid=
        fail "the program died during the join (exit code $rc)"
    fi
    box=$(xdotool search --onlyvisible --name '^Tessaline - Error$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    xdotool search --onlyvisible --name '^Info$' >/dev/null 2>&1 && fail "the join reported 'Info' past the limit"
    sleep 0.1
done
[ -n "$box" ] || fail "no 'Tessaline - Error' box within 30 s"
shot="$PWD/e2e-file-size-limit-box.png"
import -window root "$shot" 2>/dev/null && echo "$TEST_NAME: screenshot $shot"

step="check the incomplete output"
[ -f "$output" ] || fail "no output file $output"
size=$(stat -c %s "$output")
[ "$size" -eq "$limit" ] || fail "the output holds $size bytes, expected the $limit the limit lets through"
cat "$inputs/one.bin" "$inputs/two.bin" | head -c "$limit" | cmp - "$output" ||
    fail "the output is not the start of one and two joined"

step="answer the box with Return"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
gone_within_5s xdotool search --onlyvisible --name '^Tessaline - Error$' || fail "the box stays open after Return"

step="close the program"
close_program
echo "$TEST_NAME: PASS"
