#!/bin/bash
# Two programs join into one name at once, as two windows or two users may:
# each writes a file of its own and the one that finishes last is the output,
# whole. Neither output is ever mixed with the other, both report "Joining
# finished", and nothing is left beside the output. The inputs lie on a slow
# device (tests/slowfs) so that the two joins overlap.
#
# Usage: test_two_joins.sh <path-to-tessaline>; TESS_SLOWFS names the slow
# file system's program. Exits with 77 (skipped) where FUSE cannot be mounted.
set -u

TEST_NAME=test_two_joins
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
begin_test "${1:-}" cmp fusermount3

step="mount a slow device for the inputs"
slow="$work/slow"
mkdir "$work/backing" "$slow"
# Of two sizes, so that one join written over the other shows.
head -c 12000000 /dev/urandom >"$work/backing/a.bin"
head -c 6000000 /dev/urandom >"$work/backing/b.bin"
# 2 MB/s, shared by both: the first join alone takes six seconds.
if [ ! -x "${TESS_SLOWFS:-}" ] || ! "$TESS_SLOWFS" "$work/backing" 2000000 "$slow" 2>"$work/slowfs.log"; then
    skip_test "the slow FUSE device cannot be mounted here ($(head -c 200 "$work/slowfs.log" 2>/dev/null))"
fi
trap 'fusermount3 -u -z "$slow" 2>/dev/null; end_test' EXIT
output="$work/joined.bin"

# start_instance INPUT: starts one more program with INPUT in its list and
# prints the pid and the id of its main window.
start_instance() {
    local pid window
    (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config-$1" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
        exec "$binary" "$slow/$1" >>"$work/app.log" 2>&1) &
    pid=$!
    for _ in $(seq 200); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Tessaline$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no main window for $1 within 20 s"
    echo "$pid $window"
}

# save_as WINDOW: Ctrl+S in that window, and the shared name in its dialog.
save_as() {
    xdotool windowraise "$1" windowfocus --sync "$1" || fail "cannot focus window $1"
    sleep 0.3
    xdotool key ctrl+s
    answer_file_dialog "Save As" "$output"
}

step="start two programs"
mkdir -p "$work/home"
read -r pid_a window_a < <(start_instance a.bin)
read -r pid_b window_b < <(start_instance b.bin)
# Side by side: with no window manager both would open at the same place.
xdotool windowmove "$window_b" 640 0
step="both save into one name"
save_as "$window_a"
wait_for_window '^Joinng progress$' 10 >/dev/null || fail "the first join showed no progress window"
save_as "$window_b"
# finished PID: that program shows the box that ends its join.
finished() {
    xdotool search --all --onlyvisible --pid "$1" --name '^Info$' >/dev/null 2>&1
}
finished "$pid_a" && fail "the first join ended before the second began: the joins did not overlap"
# A file of the output's name while the first join runs: the second program
# asks before replacing it, and the user says Yes, as in two windows a user
# may.
sleep 0.5
question=$(xdotool search --all --onlyvisible --pid "$pid_b" --name '^Tessaline$' 2>/dev/null | grep -vx "$window_b" | head -n 1)
if [ -n "$question" ]; then
    echo "$TEST_NAME: the second program asked before replacing a file of the output's name"
    xdotool windowfocus --sync "$question" 2>/dev/null
    sleep 0.3
    xdotool key Return # Yes has the focus
    gone_within 5 xdotool getwindowgeometry "$question" || fail "the question stays open after Return"
fi
running=0
for _ in $(seq 50); do
    running=$(xdotool search --onlyvisible --name '^Joinng progress$' 2>/dev/null | wc -l)
    [ "$running" -eq 2 ] && break
    sleep 0.1
done
if [ "$running" -ne 2 ] || finished "$pid_a"; then
    fail "the two joins are not running at once"
fi

step="both finish"
for _ in $(seq 600); do
    [ "$(xdotool search --onlyvisible --name '^Info$' 2>/dev/null | wc -l)" -ge 2 ] && break
    xdotool search --onlyvisible --name '^Tessaline - Error$' >/dev/null 2>&1 && fail "a join reported an error"
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --name '^Info$' 2>/dev/null | wc -l)" -eq 2 ] || fail "not both joins finished within 60 s"
shot="$PWD/e2e-two-joins-finished.png"
import -window root "$shot" 2>/dev/null && echo "$TEST_NAME: screenshot $shot"

step="the output is one join, whole"
if cmp -s "$output" "$work/backing/a.bin"; then
    echo "$TEST_NAME: the output is the first program's join"
elif cmp -s "$output" "$work/backing/b.bin"; then
    echo "$TEST_NAME: the output is the second program's join"
else
    fail "the output ($(stat -c %s "$output") bytes) is neither join"
fi
[ -z "$(hidden_beside "$output")" ] || fail "a join left $(hidden_beside "$output") behind"

step="close both"
kill "$pid_a" "$pid_b" 2>/dev/null
wait "$pid_a" "$pid_b" 2>/dev/null
echo "$TEST_NAME: PASS"
