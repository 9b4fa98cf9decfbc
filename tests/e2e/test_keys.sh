#!/bin/bash
# The program as a keyboard user meets it, at scale factor 2: started with
# three files on its command line, the list edited with keys alone (Home,
# End, Down, Ctrl+Up, Ctrl+Down, Delete, Ctrl+O into the file dialog), saved
# with Ctrl+S, the Info box answered with Return; the output must be the
# inputs joined in the new order. Screenshots at scale 2 are kept.
#
# Usage: test_keys.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/virtual-display.sh
source "$here/../../scripts/virtual-display.sh"

step="start"
fail() {
    echo "test_keys: FAIL at step '$step': $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "${XVFB_PID:-}" ]; then
        import -window root "$PWD/e2e-keys-failure.png" 2>/dev/null &&
            echo "test_keys: screen at the failure: $PWD/e2e-keys-failure.png" >&2
    fi
    if [ -n "${work:-}" ] && [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        cat "$work/app.log" >&2
    fi
    exit 1
}

binary=${1:-}
[ -n "$binary" ] && binary=$(realpath "$binary")
[ -n "$binary" ] || fail "usage: $0 <path-to-tessaline>"
[ -x "$binary" ] || fail "not an executable file: $binary"
for tool in Xvfb xdotool import python3 cmp truncate; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "'$tool' is missing (packages: xvfb, xdotool, imagemagick, python3, coreutils)"
done

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_virtual_display
    rm -rf "$work"
}
trap cleanup EXIT

# The large input is sparse: it costs no disk to make, and copying it takes
# long enough to catch the progress window.
step="make the inputs"
inputs="$work/in"
mkdir -p "$inputs" "$work/home" "$work/config"
head -c 150000 /dev/urandom >"$inputs/one.bin"
printf 'second file\n' >"$inputs/two.bin"
head -c 4096 /dev/urandom >"$inputs/three.bin"
truncate -s 300M "$inputs/three.bin"
output="$work/joined.bin"

step="start the program with three files"
start_virtual_display 2560x1600x24 || fail "Xvfb did not start"
echo "test_keys: virtual display $DISPLAY"
(cd "$inputs" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
    QT_SCALE_FACTOR=2 exec "$binary" one.bin two.bin three.bin >"$work/app.log" 2>&1) &
app_pid=$!
main=$(wait_for_window '^Tessaline$' 20)
[ -n "$main" ] || fail "no main window named 'Tessaline' within 20 s"
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "test_keys: main window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 1122 ] || fail "main window is $WIDTH wide at scale 2, expected 1122"
# Plain Xvfb has no window manager to hand out the focus, so it is given once.
xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
sleep 0.5

# Presses keys; any box that opens is a failure, since none is expected.
keys() {
    xdotool key --delay 150 "$@"
    sleep 0.3
    local box
    for box in Error "Tessaline - Error" Tessaline; do
        if xdotool search --onlyvisible --name "^$box\$" 2>/dev/null | grep -qvx "$main"; then
            fail "an unexpected '$box' box is open after: $*"
        fi
    done
}
# The one dialog named as its role says; it opens with the focus in its file
# name field.
answer_file_dialog() {
    local title=$1 text=$2
    wait_for_window "^$title\$" 10 >/dev/null || fail "no '$title' dialog within 10 s"
    sleep 0.5
    xdotool type --delay 10 "$text"
    xdotool key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the '$title' dialog did not close after Return"
}

step="screenshot of the list at scale 2"
list_shot="$PWD/e2e-keys-list-scale2.png"
import -window "$main" "$list_shot" || fail "screenshot failed"
echo "test_keys: screenshot $list_shot"

# one, two, three
step="move the last entry to the top"
keys End ctrl+Up ctrl+Up
# three, one, two (three selected)
step="move the middle entry down"
keys Down ctrl+Down
# three, two, one (one selected)
step="delete the last entry"
keys Delete
# three, two
step="add it again with Ctrl+O"
xdotool key ctrl+o
answer_file_dialog Open "one.bin"
xdotool windowfocus --sync "$main" 2>/dev/null
# three, two, one

step="save as with Ctrl+S"
keys Home
xdotool key ctrl+s
answer_file_dialog "Save As" "$output"

step="wait for the Info box"
progress_shot=
info=
for _ in $(seq 600); do
    if [ -z "$progress_shot" ]; then
        progress=$(xdotool search --onlyvisible --name '^Joinng progress$' 2>/dev/null | head -n 1)
        if [ -n "$progress" ]; then
            progress_shot="$PWD/e2e-keys-progress-scale2.png"
            import -window root -crop 2560x1600+0+0 "$progress_shot" 2>/dev/null &&
                echo "test_keys: screenshot $progress_shot" || progress_shot=
        fi
    fi
    info=$(xdotool search --onlyvisible --name '^Info$' 2>/dev/null | head -n 1)
    [ -n "$info" ] && break
    sleep 0.1
done
[ -n "$info" ] || fail "no 'Info' box within 60 s"
[ -n "$progress_shot" ] || echo "test_keys: the progress window came and went too fast for a screenshot"

step="answer the Info box with Return"
xdotool windowfocus --sync "$info" 2>/dev/null
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Info$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Info$' >/dev/null 2>&1 && fail "the Info box stays open after Return"

step="compare the output"
[ -f "$output" ] || fail "no output file $output"
cat "$inputs/three.bin" "$inputs/two.bin" "$inputs/one.bin" | cmp - "$output" ||
    fail "the output is not three, two, one joined"
rm -f "$output"

step="close the program"
python3 "$here/close_window.py" "$main" || fail "could not ask the window to close"
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs 5 s after its window was asked to close"
wait "$app_pid"
rc=$?
app_pid=
[ "$rc" -eq 0 ] || fail "the program ended with exit code $rc, expected 0"
echo "test_keys: PASS"
