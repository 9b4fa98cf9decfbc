#!/bin/bash
# The program under a file-size limit, as systemd units and shared hosts set
# one: the join writes past the limit, so the write fails. The program must
# stay alive and end the join with the write-failure box, not die from
# SIGXFSZ with a cut output and no word. Nothing is saved: no output, and
# no new file left beside it. A screenshot of the box is kept.
#
# Usage: test_file_size_limit.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_file_size_limit
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
begin_test "${1:-}" python3 cmp prlimit

step="make the inputs"
head -c 150000 /dev/urandom >"$inputs/one.bin"
head -c 150000 /dev/urandom >"$inputs/two.bin"
output="$work/joined.bin"
limit=200000

step="start the program under a file-size limit of $limit bytes"
# prlimit starts the program with the limit set, as a unit's LimitFSIZE would.
program=$binary
binary=$(command -v prlimit)
start_program "$inputs" --fsize="$limit" "$program" one.bin two.bin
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

step="check that nothing was saved"
[ ! -e "$output" ] || fail "a join that failed left an output file $output"
leftover=$(find "$(dirname "$output")" -maxdepth 1 -name ".$(basename "$output").*" | head -n 1)
[ -z "$leftover" ] || fail "a join that failed left $leftover behind"

step="answer the box with Return"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
window_gone_within 5 "Tessaline - Error" || fail "the box stays open after Return"

close_program
echo "$TEST_NAME: PASS"
