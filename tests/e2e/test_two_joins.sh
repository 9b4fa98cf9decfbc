#!/bin/bash
# Two programs join into one name at once, as two windows or two users may:
# each writes a file of its own and the one that finishes last is the output,
# whole. Neither output is ever mixed with the other, both report "Joining
# finished", and nothing is left beside the output. Each program's input lies
# on a device of its own (tests/slowfs) whose calls wait at a gate: the first
# program's join is held until the second one's has finished, so the joins
# overlap and the one started first finishes last, and its join must then be
# the output, not the one that started last.
#
# Usage: test_two_joins.sh <path-to-tessaline>; TESS_SLOWFS names the slow
# file system's program. Exits with 77 (skipped) where FUSE cannot be mounted.
set -u

TEST_NAME=test_two_joins
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
begin_test "${1:-}" cmp fusermount3

step="mount a gated device for each program's input"
# Of two sizes, so that one join written over the other shows.
mkdir "$work/backing-a" "$work/backing-b" "$work/slow-a" "$work/slow-b"
head -c 12000000 /dev/urandom >"$work/backing-a/a.bin"
head -c 6000000 /dev/urandom >"$work/backing-b/b.bin"
gate_a="$work/gate-a"
: >"$gate_a" # the first join's reads wait until this goes
[ -x "${TESS_SLOWFS:-}" ] || skip_test "no slow FUSE device was built (TESS_SLOWFS)"
trap 'rm -f "$gate_a"; fusermount3 -u -z "$work/slow-a" 2>/dev/null; fusermount3 -u -z "$work/slow-b" 2>/dev/null; end_test' EXIT
if ! "$TESS_SLOWFS" --gate "$gate_a" "$work/backing-a" 1000000000000 "$work/slow-a" 2>"$work/slowfs.log" ||
    ! "$TESS_SLOWFS" "$work/backing-b" 1000000000000 "$work/slow-b" 2>>"$work/slowfs.log"; then
    skip_test "the slow FUSE device cannot be mounted here ($(head -c 200 "$work/slowfs.log" 2>/dev/null))"
fi
output="$work/joined.bin"

# start_instance SIDE: starts one more program with SIDE.bin, on its own
# device, in its list and prints the pid and the id of its main window.
start_instance() {
    local pid window
    (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config-$1" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
        exec "$binary" "$work/slow-$1/$1.bin" >>"$work/app.log" 2>&1) &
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
    xdotool key ctrl+s
    answer_file_dialog "Save As" "$output"
}
# finished PID: that program shows the box that ends its join.
finished() {
    xdotool search --all --onlyvisible --pid "$1" --name '^Info$' >/dev/null 2>&1
}
# finishes_within SECONDS PID: that program ends its join, and no join
# reports an error on the way.
finishes_within() {
    for _ in $(seq $(($1 * 10))); do
        finished "$2" && return 0
        xdotool search --onlyvisible --name '^Tessaline - Error$' >/dev/null 2>&1 && fail "a join reported an error"
        sleep 0.1
    done
    return 1
}

step="start two programs"
mkdir -p "$work/home"
read -r pid_a window_a < <(start_instance a)
read -r pid_b window_b < <(start_instance b)
# Side by side: with no window manager both would open at the same place.
xdotool windowmove "$window_b" 640 0

step="the first join, held at its device's gate"
save_as "$window_a"
wait_for_window '^Joinng progress$' 10 >/dev/null || fail "the first join showed no progress window"

step="the second join runs and finishes while the first is held"
save_as "$window_b"
finishes_within 60 "$pid_b" || fail "the second join did not finish within 60 s"
finished "$pid_a" && fail "the first join finished while its reads were held"
xdotool search --all --onlyvisible --pid "$pid_a" --name '^Joinng progress$' >/dev/null 2>&1 ||
    fail "the first join is not running while the second finishes"
cmp -s "$output" "$work/backing-b/b.bin" || fail "the second join, finished first, is not the output"

step="the first join goes on and finishes last"
rm -f "$gate_a"
finishes_within 60 "$pid_a" || fail "the first join did not finish within 60 s once let go"
shot="$PWD/e2e-two-joins-finished.png"
import -window root "$shot" 2>/dev/null && echo "$TEST_NAME: screenshot $shot"

step="the output is the join that finished last, whole"
cmp -s "$output" "$work/backing-a/a.bin" ||
    fail "the output ($(stat -c %s "$output") bytes) is not the first program's join, which finished last"
[ -z "$(hidden_beside "$output")" ] || fail "a join left $(hidden_beside "$output") behind"

step="close both"
kill "$pid_a" "$pid_b" 2>/dev/null
wait "$pid_a" "$pid_b" 2>/dev/null
echo "$TEST_NAME: PASS"
