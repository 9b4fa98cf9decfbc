#!/bin/bash
# The checks around a join with the built program on a virtual display,
# driven as a person would; screenshots of each new box are kept:
# - parts named on the command line with a .sha256 beside them: the output
#   matches, and joined in a wrong order it does not;
# - a missing part asked about before the save dialog, No and then Yes;
# - a large output whose check shows in the progress window and is cancelled.
# (The free-space question has a test of its own: test_free_space.sh.)
#
# Usage: test_checks.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_checks
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

begin_test "${1:-}" python3 sha256sum sha512sum truncate

step="make the parts"
parts="$work/parts"
mkdir -p "$parts" "$work/home" "$work/config" "$work/out"
for n in 1 2 3; do head -c $((50000 + n)) /dev/urandom >"$parts/video.mkv.00$n"; done
cat "$parts"/video.mkv.00[123] | sha256sum | sed 's/ .*/  video.mkv/' >"$parts/video.mkv.sha256"
output="$work/out/video.mkv"

step="parts in order: the output matches"
start_with "$parts/video.mkv.001" "$parts/video.mkv.002" "$parts/video.mkv.003"
save_as
answer_file_dialog "Save As" "$output"
answer_box Info "" Return
answer_box Info e2e-checks-match.png Return
close_program

step="parts out of order: the output does not match"
start_with "$parts/video.mkv.002" "$parts/video.mkv.001" "$parts/video.mkv.003"
save_as
answer_file_dialog "Save As" "$output"
answer_box Tessaline "" y
answer_box Info "" Return
answer_box "Tessaline - Error" e2e-checks-mismatch.png Return
close_program

step="a missing part: No returns to the list, Yes goes on"
start_with "$parts/video.mkv.001" "$parts/video.mkv.003"
save_as
answer_box Tessaline e2e-checks-missing-part.png n
# No opens nothing. The question that Save As asks again comes after anything
# No could have opened, so a save dialog would be open by then.
save_as
answer_box Tessaline "" y 'Save As'
wait_for_window '^Save As$' 10 >/dev/null || fail "no save dialog after Yes"
xdotool key Escape
window_gone_within 5 'Save As' || fail "the save dialog stays open"
close_program

step="a large output: the check shows its progress and is cancelled"
truncate -s 2000M "$work/large.bin"
sha512sum "$work/large.bin" | sed 's/ .*/  large.out/' >"$work/large.out.sha512"
start_with "$work/large.bin"
save_as
answer_file_dialog "Save As" "$work/large.out"
answer_box Info "" Return
progress=$(wait_for_window '^Joinng progress$' 10) || fail "no progress window for the check"
sleep 1 # some progress to show
import -window root "$PWD/e2e-checks-progress.png" && echo "$TEST_NAME: screenshot $PWD/e2e-checks-progress.png"
eval "$(xdotool getwindowgeometry --shell "$progress")"
# Cancel sits at the designed (200, 128) of the client area.
xdotool mousemove --window "$progress" 200 $((HEIGHT - 153 + 128)) click 1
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
rm -f "$work/large.bin" "$work/large.out"

echo "$TEST_NAME: PASS"
