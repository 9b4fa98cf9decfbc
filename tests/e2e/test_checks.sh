#!/bin/bash
# The checks around a join with the built program on a virtual display,
# driven as a person would; screenshots of each new box are kept:
# - parts named on the command line with a .sha256 beside them: the output
#   matches, and in a wrong order the order is asked about and, joined as
#   listed, the output does not match;
# - a missing part asked about before the save dialog, No and then Yes;
# - a damaged part named in an .sfv beside the parts, before anything is
#   written;
# - a large output whose check shows in the progress window and is cancelled;
# - as root, an output folder on a small tmpfs asks about the free space.
#
# Usage: test_checks.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_checks
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

begin_test "${1:-}" python3 sha256sum sha512sum truncate gzip od

step="make the parts"
parts="$work/parts"
mkdir -p "$parts" "$work/home" "$work/config" "$work/out"
for n in 1 2 3; do head -c $((50000 + n)) /dev/urandom >"$parts/video.mkv.00$n"; done
cat "$parts"/video.mkv.00[123] | sha256sum | sed 's/ .*/  video.mkv/' >"$parts/video.mkv.sha256"
output="$work/out/video.mkv"

# Starts the program with files on its command line; `prefix` runs it (a
# mount namespace, say).
start_with() {
    (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
        exec "${prefix[@]}" "$binary" "$@" >"$work/app.log" 2>&1) &
    app_pid=$!
    main=$(wait_for_window '^Tessaline$' 20)
    [ -n "$main" ] || fail "no main window named 'Tessaline' within 20 s"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    menu=$((HEIGHT - 429))
}
prefix=()
save_as() {
    xdotool mousemove --window "$main" 457 $((menu + 100)) click 1
}
# The window $2 is still shown with the title $1 (the next box may have the
# same title).
still_shown() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qx "$2"
}
# Waits for the box with this title (not the main window), keeps a screenshot
# in $2 when given, and answers it with the key $3.
answer_box() {
    local title=$1 shot=$2 key=$3 box=
    for _ in $(seq 600); do
        box=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "$main" | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no '$title' box within 60 s"
    sleep 0.5
    if [ -n "$shot" ]; then
        import -window root "$PWD/$shot" && echo "$TEST_NAME: screenshot $PWD/$shot"
    fi
    xdotool key "$key"
    gone_within 5 still_shown "$title" "$box" || fail "the '$title' box stays open after $key"
}

step="parts in order: the output matches"
start_with "$parts/video.mkv.001" "$parts/video.mkv.002" "$parts/video.mkv.003"
save_as
answer_file_dialog "Save As" "$output"
answer_box Info "" Return
answer_box Info e2e-checks-match.png Return
close_program

step="parts out of order: asked, and joined as listed the output does not match"
start_with "$parts/video.mkv.002" "$parts/video.mkv.001" "$parts/video.mkv.003"
save_as
answer_box Tessaline e2e-checks-order.png n
answer_file_dialog "Save As" "$output"
answer_box Tessaline "" y
answer_box Info "" Return
answer_box "Tessaline - Error" e2e-checks-mismatch.png Return
close_program

step="a missing part: No returns to the list, Yes goes on"
start_with "$parts/video.mkv.001" "$parts/video.mkv.003"
save_as
answer_box Tessaline e2e-checks-missing-part.png n
xdotool search --onlyvisible --name '^Save As$' >/dev/null 2>&1 && fail "the save dialog opened after No"
save_as
answer_box Tessaline "" y
wait_for_window '^Save As$' 10 >/dev/null || fail "no save dialog after Yes"
xdotool key Escape
window_gone_within 5 'Save As' || fail "the save dialog stays open"
close_program

step="a damaged part in an .sfv is named before anything is written"
damaged="$work/damaged"
mkdir -p "$damaged"
crc() { gzip -c "$1" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' \n'; }
for n in 1 2 3; do head -c $((3000000 + n)) /dev/urandom >"$damaged/set.bin.00$n"; done
for n in 1 2 3; do printf 'set.bin.00%s %s\r\n' "$n" "$(crc "$damaged/set.bin.00$n")"; done >"$damaged/set.sfv"
printf 'X' | dd of="$damaged/set.bin.002" bs=1 seek=1000 conv=notrunc status=none
start_with "$damaged/set.bin.001" "$damaged/set.bin.002" "$damaged/set.bin.003"
save_as
answer_file_dialog "Save As" "$work/set.bin"
answer_box Tessaline e2e-checks-damaged-part.png n
[ -e "$work/set.bin" ] && fail "No left an output behind"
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
for box in Info "Tessaline - Error"; do
    xdotool search --onlyvisible --name "^$box\$" >/dev/null 2>&1 && fail "a cancelled check showed a '$box' box"
done
close_program
rm -f "$work/large.bin" "$work/large.out"

step="too little free space on the output's drive"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    small="$work/small"
    mkdir -p "$small"
    head -c 2000000 /dev/urandom >"$work/two-megabytes.bin"
    # shellcheck disable=SC2016 # expanded by the shell in the namespace
    prefix=(unshare -m sh -c 'mount -t tmpfs -o size=1m none "$0" && exec "$@"' "$small")
    start_with "$work/two-megabytes.bin"
    save_as
    answer_file_dialog "Save As" "$small/out.bin"
    answer_box Tessaline e2e-checks-free-space.png n
    close_program
else
    echo "$TEST_NAME: free-space question skipped (mounting a tmpfs needs root and a mount namespace)"
fi

echo "$TEST_NAME: PASS"
