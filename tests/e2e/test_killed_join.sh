#!/bin/bash
# A join killed mid-way (kill -9) on a file system without nameless files
# leaves its hidden temporary file beside the output; the next join into
# that folder removes it, and leaves alone the file of a join still running.
# The output's folder lies on a slow device (tests/slowfs, which has no
# O_TMPFILE), so that the first join is still writing when it is killed.
#
# Usage: test_killed_join.sh <path-to-tessaline>; TESS_SLOWFS names the slow
# file system's program. Exits with 77 (skipped) where FUSE cannot be mounted.
set -u

TEST_NAME=test_killed_join
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
begin_test "${1:-}" fusermount3

step="mount a slow device for the output's folder"
slow="$work/slow"
mkdir "$work/backing" "$slow" "$work/inputs"
head -c 12000000 /dev/urandom >"$work/inputs/large.bin"
head -c 1000 /dev/urandom >"$work/inputs/small.bin"
# 2 MB/s: the large join takes six seconds.
if [ ! -x "${TESS_SLOWFS:-}" ] || ! "$TESS_SLOWFS" "$work/backing" 2000000 "$slow" 2>"$work/slowfs.log"; then
    skip_test "the slow FUSE device cannot be mounted here ($(head -c 200 "$work/slowfs.log" 2>/dev/null))"
fi
trap 'fusermount3 -u -z "$slow" 2>/dev/null; end_test' EXIT

step="a join that is killed mid-way"
start_program "$work" "$work/inputs/large.bin"
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key ctrl+s
answer_file_dialog "Save As" "$slow/killed.bin"
wait_for_window '^Joinng progress$' 10 >/dev/null || fail "the join showed no progress window"
join_grows_within 10 "$slow/killed.bin" || fail "the join writes no hidden file beside its output"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=
leftover=$(hidden_beside "$slow/killed.bin")
[ -n "$leftover" ] || fail "the killed join left nothing to clean up (has the slow device O_TMPFILE now?)"
echo "$TEST_NAME: the killed join left $(basename "$leftover")"

step="the next join into the folder"
start_program "$work" "$work/inputs/small.bin"
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key ctrl+s
answer_file_dialog "Save As" "$slow/next.bin"
wait_for_info_box "$PWD/e2e-killed-join-next.png" >/dev/null
close_info_box
[ ! -e "$leftover" ] || fail "the next join left the killed one's $(basename "$leftover") in the folder"
cmp -s "$slow/next.bin" "$work/inputs/small.bin" || fail "the next join's output is not its input"
[ ! -e "$slow/killed.bin" ] || fail "the killed join's output took its name"
close_program
echo "$TEST_NAME: PASS"
