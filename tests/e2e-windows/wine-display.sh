#!/usr/bin/env bash
# What the tests of the Windows program under Wine share, beside the prelude
# of every end-to-end test. Source it after setting TEST_NAME, then call
# prepare_wine_test with the program. Uses WINEPREFIX when it is set, else
# makes a Wine prefix of its own in the work folder.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/prelude.sh
source "$here/../e2e/prelude.sh"
# shellcheck source=../../scripts/lib/wine-setup.sh
source "$here/../../scripts/lib/wine-setup.sh"

wine_exe=${WINE_EXE:-wine}

# The program's remembered folders: the default values of dir and outputdir.
memory_key='HKCU\Software\Classes\Interface\{7E64C3CB-5852-4995-82D5-CB8E6CC4C2A0}\opt'

# prepare_wine_test PROGRAM [HOLD_OPEN [WINDOW_PROBE]]: a work folder, a
# virtual display (of the size in SCREEN when it is set) and Wine set up for
# a test; all go away at the end. HOLD_OPEN, hold_open.exe, is kept in
# `hold_open`, and WINDOW_PROBE, window_probe.exe, in `probe`.
# shellcheck disable=SC2034 # hold_open and probe are for the test that sources this
prepare_wine_test() {
    begin_test "${1:-}" wine wineserver winepath cmp setxkbmap
    hold_open=${2:-}
    probe=${3:-}
    WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
    # A keyboard with keys for "ü" and "ß", so that names beyond ASCII can be
    # typed: Wine reads the layout when a program starts.
    setxkbmap -layout de 2>/dev/null || fail "cannot set the keyboard layout"
    make_wine_prefix >/dev/null || fail "no Wine prefix to run the program in"
    # Wine's desktop lives on the display of the server's first program: a
    # server left running from elsewhere (the Windows stage starts one with
    # its services on a display of its own) is ended, so that this test's
    # windows are minimised and restored on its own display.
    wineserver -k 2>/dev/null || true
    # Wine draws the windows' frames and captions itself, as Windows shows
    # them: there is no window manager on the virtual display.
    "$wine_exe" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
        fail "cannot set up Wine's display driver"
    # The dialogs start where the program asks, or else in the current
    # folder: not in a folder an earlier run visited last.
    "$wine_exe" reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\ComDlg32' /f >/dev/null 2>&1
    "$wine_exe" reg delete "$memory_key" /f >/dev/null 2>&1
    # A crash prints its backtrace into the program's output instead of
    # opening a dialog that nobody answers.
    "$wine_exe" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
        fail "cannot set up Wine's debugger"
}

# Starts the program in a folder, with any further arguments on its command
# line, and waits for its main window; `main` is its id, `frame` the width of
# its frame and `top` the height above its client area, in screen pixels;
# `scale` (1 unless set) is the screen's pixels per designed pixel. Its output
# goes to $work/app.log, or to `app_log` when that is set, with the text of
# every message box it shows (see box_texts). A main window already shown,
# `other_main`, is not taken for the new one.
# shellcheck disable=SC2034 # frame and top are for the test that sources this
start_program() {
    local program=$1 folder=$2
    shift 2
    (cd "$folder" && WINEDEBUG=-all,trace+msgbox exec "$wine_exe" "$program" "$@" >"${app_log:-$work/app.log}" 2>&1) &
    app_pid=$!
    main=$(window_other_than Tessaline 60 "${other_main:-0}") || fail "no main window named 'Tessaline' within 60 s"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    frame=$(((WIDTH - 561 * ${scale:-1}) / 2))
    top=$((HEIGHT - 429 * ${scale:-1} - frame))
}

# Closes the main window with Alt+F4; the program must end with exit code 0.
close_program() {
    step="close the program"
    xdotool key --window "$main" alt+F4
    expect_clean_exit 10 "Alt+F4"
}

# The Windows name of a Linux path.
windows_path() {
    winepath -w "$1" 2>/dev/null
}

# window_other_than TITLE SECONDS ID...: waits for a window with this title
# that is none of the ones given, and prints its id.
window_other_than() {
    local title=$1 seconds=$2 id
    shift 2
    local others=("${@/#/-e}")
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "${others[@]}" | head -n 1)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.1
    done
    return 1
}
# A dialog or box by title, other than the main window (boxes may share its
# title) and `other_main`: waits for it and prints its id.
window() {
    window_other_than "$1" "${2:-20}" "$main" "${other_main:-0}"
}
# True while a window with this title, other than the main windows, is shown.
shown() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qvx -e "$main" -e "${other_main:-0}"
}

# The texts of the message boxes that the program has shown so far, one a
# line, from its output (or the log given): Wine writes a line break in a
# text as \n, a character beyond ASCII as \x.. or \u.....
box_texts() {
    sed -n 's/^.*:trace:msgbox:MSGBOX_OnInit L"\(.*\)"\r\{0,1\}$/\1/p' "${1:-${app_log:-$work/app.log}}"
}

# Answers the dialog or box with this title: types the text (if any), then
# presses the key (Return unless given); waits for it up to 20 s, or the
# seconds given.
answer() {
    local title=$1 text=$2 key=${3:-Return} seconds=${4:-20}
    window "$title" "$seconds" >/dev/null || fail "no '$title' window within $seconds s"
    sleep 0.8
    [ -n "$text" ] && xdotool type --delay 20 "$text"
    xdotool key "$key"
    for _ in $(seq 100); do
        shown "$title" || return 0
        sleep 0.1
    done
    fail "the '$title' window did not close after $key"
}

# For a test that drops files: the XDND drag of a Linux file manager.
need_drop_tool() {
    /usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3's Xlib is missing (package: python3-xlib)"
}
# Drops paths on the middle of the list; returns when the program has the
# drop in its queue.
drop() {
    /usr/bin/python3 "$here/xdnd_drop.py" "$main" $((frame + 150)) $((top + 200)) "$@" >>"$work/drop.log" 2>&1 ||
        fail "the drop was not taken: $(tail -n 1 "$work/drop.log")"
}

# For a test that needs window_probe.exe.
need_probe() {
    [ -f "$probe" ] || fail "usage: $0 <tessaline.exe> <hold_open.exe> <window_probe.exe>"
}

# slow_file PATH SIZE: PATH becomes a link to a file of SIZE (truncate's
# sizes: 40M), random in its first 4 KiB and a hole after, on a slow device
# (tests/slowfs, named by TESS_SLOWFS) that gives 4 MB a second, so that a
# join of it lasts while the test acts on its windows; the program reads it
# through Wine's drive of the whole file system. Skips the test where there
# is no such device.
slow_file() {
    local path=$1 size=$2 name
    name=$(printf '%s' "$path" | md5sum | cut -c1-8)-$(basename "$path")
    if [ -z "${slow_mount:-}" ]; then
        [ -x "${TESS_SLOWFS:-}" ] || skip_test "no slow file system (TESS_SLOWFS) to make a join last"
        slow_mount="$work/slow"
        mkdir -p "$work/slow-backing" "$slow_mount"
        "$TESS_SLOWFS" "$work/slow-backing" 4000000 "$slow_mount" 2>"$work/slowfs.log" ||
            skip_test "the slow FUSE device cannot be mounted here ($(head -c 200 "$work/slowfs.log"))"
        at_end unmount_slow_file
    fi
    head -c 4096 /dev/urandom >"$work/slow-backing/$name"
    truncate -s "$size" "$work/slow-backing/$name"
    ln -sfn "$slow_mount/$name" "$path"
}

unmount_slow_file() {
    fusermount3 -u -z "$slow_mount" 2>/dev/null || true
}

# Has hold_open keep a file open for two minutes (or the seconds given),
# refusing others the right to write to it, and waits until it does;
# `hold_pid` is its process.
# shellcheck disable=SC2034 # hold_pid is for the test that sources this
hold_file() {
    [ -f "$1" ] || fail "usage: $0 <tessaline.exe> <hold_open.exe>"
    "$wine_exe" "$1" "$(windows_path "$2")" "${3:-120}" ${4:+"$4"} >"$work/hold.log" 2>&1 &
    hold_pid=$!
    for _ in $(seq 100); do
        grep -q held "$work/hold.log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "hold_open did not open $2"
}
