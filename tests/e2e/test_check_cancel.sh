#!/bin/bash
# The check of an output against its checksum shows in the progress window
# and ends with Cancel, showing no box. The output lies on the slow file
# system of tests/slowfs with a gate: once the join is done, the test holds
# every read of the output, so the check cannot finish before Cancel lands,
# and lets them go after the click. A screenshot of the check is kept.
#
# Usage: test_check_cancel.sh <path-to-tessaline>; TESS_SLOWFS names the slow
# file system's program. Without it, or where FUSE cannot mount, it skips.
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_check_cancel
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

step="mount a gated slow file system"
[ -x "${TESS_SLOWFS:-}" ] || skip_test "no slow file system was built (libfuse3 missing)"
begin_test "${1:-}" python3 sha512sum truncate
device="$work/device"
slow="$work/slow"
gate="$work/gate"
mkdir -p "$device" "$slow" "$work/home" "$work/config"
"$TESS_SLOWFS" --gate "$gate" "$device" 1000000000000 "$slow" 2>"$work/slowfs.log" ||
    skip_test "cannot mount a FUSE file system here: $(cat "$work/slowfs.log")"
unmount_slow() {
    rm -f "$gate"
    umount -l "$slow" 2>/dev/null || fusermount3 -u -z "$slow" 2>/dev/null
}
at_end unmount_slow

step="join onto the slow file system"
truncate -s 20M "$work/large.bin"
sha512sum "$work/large.bin" | sed 's/ .*/  large.out/' >"$work/large.out.sha512"
start_with "$work/large.bin"
save_as
answer_file_dialog "Save As" "$slow/large.out"
wait_for_window '^Info$' 60 >/dev/null || fail "no 'Info' box at the end of the join"
# The join is done: from now on the device answers no read until the gate goes.
touch "$gate"
answer_box Info "" Return

step="the check shows its progress and is cancelled"
progress=$(wait_for_window '^Joinng progress$' 10) || fail "no progress window for the check"
import -window root "$PWD/e2e-checks-progress.png" && echo "$TEST_NAME: screenshot $PWD/e2e-checks-progress.png"
eval "$(xdotool getwindowgeometry --shell "$progress")"
# Cancel sits at the designed (200, 128) of the client area.
xdotool mousemove --window "$progress" 200 $((HEIGHT - 153 + 128)) click 1
# The reads held so far come back now; the check must end on the first.
rm -f "$gate"
window_gone_within 5 'Joinng progress' || fail "Cancel did not end the check"
# A box that the cancelled check would show comes before the save dialog that
# Save As opens next.
save_as
wait_for_window '^Save As$' 10 >/dev/null || fail "no save dialog after the cancelled check"
for box in Info "Tessaline - Error"; do
    xdotool search --onlyvisible --name "^$box\$" >/dev/null 2>&1 && fail "a cancelled check showed a '$box' box"
done
xdotool key Escape
window_gone_within 5 'Save As' || fail "the save dialog stays open"
close_program

echo "$TEST_NAME: PASS"
