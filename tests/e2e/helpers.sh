#!/bin/bash
# What the end-to-end tests of the Linux program share, beside the prelude of
# every end-to-end test. Source it after setting TEST_NAME; `main` is the
# program's main window once start_program has returned.

# shellcheck source=prelude.sh
source "$(dirname "${BASH_SOURCE[0]}")/prelude.sh"

main=

# start_program FOLDER [ARGUMENT...]: starts the program in the folder, with
# settings and home of its own and Qt's own file dialogs, and waits for its
# main window.
start_program() {
    local folder=$1
    shift
    mkdir -p "$work/home" "$work/config"
    (cd "$folder" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" TESSALINE_QT_DIALOGS=1 QT_QPA_PLATFORM=xcb \
        exec "$binary" "$@" >"$work/app.log" 2>&1) &
    app_pid=$!
    if ! main=$(wait_for_window '^Tessaline$' 20); then
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing its window"
        fail "no main window named 'Tessaline' within 20 s"
    fi
}

# make_large_input PATH: 300 MB, of which only the first 4 KiB are written:
# the file costs no disk, and joining it takes long enough to catch the
# progress window.
make_large_input() {
    head -c 4096 /dev/urandom >"$1"
    truncate -s 300M "$1"
}

# Fails when a box other than the main window is open: none is expected.
no_box() {
    local box
    for box in Error "Tessaline - Error" Tessaline; do
        if xdotool search --onlyvisible --name "^$box\$" 2>/dev/null | grep -qvx "$main"; then
            fail "an unexpected '$box' box is open"
        fi
    done
}

# A checksum of what the list shows (the designed list box, 334 by 410, at
# 8,8 of the client area below the menu bar), at the window's scale.
list_picture() {
    local scale=${QT_SCALE_FACTOR:-1} window_high
    window_high=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
    import -window "$main" -crop "$((334 * scale))x$((410 * scale))+$((8 * scale))+$((window_high - 421 * scale))" \
        rgb:- 2>/dev/null | md5sum
}

# changes_list COMMAND...: runs an action that must change what the list
# shows, waits until it has, and then finds no box open.
changes_list() {
    local before
    before=$(list_picture)
    "$@"
    for _ in $(seq 50); do
        if [ "$(list_picture)" != "$before" ]; then
            no_box
            return 0
        fi
        sleep 0.1
    done
    no_box
    fail "the list did not change within 5 s after: $*"
}

# The one dialog named as its role says; it opens with the focus in its file
# name field.
answer_file_dialog() {
    local title=$1 text=$2
    wait_for_window "^$title\$" 10 >/dev/null || fail "no '$title' dialog within 10 s"
    sleep 0.5 # let it take the focus
    xdotool type --delay 10 "$text"
    xdotool key Return
    window_gone_within 5 "$title" || fail "the '$title' dialog did not close after Return"
}

# Waits up to 60 s for the box that ends a join; on the way, a screenshot of
# the screen is kept in $1 the first time the progress window shows, and no
# other box may open. Prints the box's window id.
wait_for_info_box() {
    local progress_shot=$1 shot_taken='' info
    for _ in $(seq 600); do
        if [ -z "$shot_taken" ] && xdotool search --onlyvisible --name '^Joinng progress$' >/dev/null 2>&1; then
            import -window root "$progress_shot" 2>/dev/null && shot_taken=1 &&
                echo "$TEST_NAME: screenshot $progress_shot" >&2
        fi
        info=$(xdotool search --onlyvisible --name '^Info$' 2>/dev/null | head -n 1)
        if [ -n "$info" ]; then
            [ -n "$shot_taken" ] || echo "$TEST_NAME: the progress window came and went too fast for a screenshot" >&2
            echo "$info"
            return 0
        fi
        no_box
        sleep 0.1
    done
    fail "no 'Info' box within 60 s"
}

# Answers the Info box with Return.
close_info_box() {
    xdotool key Return
    window_gone_within 5 Info || fail "the Info box stays open after Return"
}

# Asks the main window to close, as a close box would, and expects the
# program to end with exit code 0.
close_program() {
    step="close the program"
    python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$main" || fail "could not ask the window to close"
    expect_clean_exit 5 "its window was asked to close"
}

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
# in $2 when given, and answers it with the key $3. A window titled $4, when
# given, must not be open once the box is.
answer_box() {
    local title=$1 shot=$2 key=$3 absent=${4:-} box=
    for _ in $(seq 600); do
        box=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vx "$main" | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no '$title' box within 60 s"
    if [ -n "$absent" ] && xdotool search --onlyvisible --name "^$absent\$" >/dev/null 2>&1; then
        fail "a '$absent' window is open beside the '$title' box"
    fi
    sleep 0.5
    if [ -n "$shot" ]; then
        import -window root "$PWD/$shot" && echo "$TEST_NAME: screenshot $PWD/$shot"
    fi
    xdotool key "$key"
    gone_within 5 still_shown "$title" "$box" || fail "the '$title' box stays open after $key"
}

# A D-Bus session bus of the test's own, in DBUS_SESSION_BUS_ADDRESS;
# `bus_pid` is its process, for the test to end.
# shellcheck disable=SC2034 # bus_pid is for the test that sources this
start_session_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
    bus_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/bus" ] && break
        sleep 0.1
    done
    [ -s "$work/bus" ] || fail "dbus-daemon gave no address"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# The accessibility bus of the session bus above, as a desktop session starts
# it on the first question for it; Qt then registers the program there. The
# bus's socket goes under a runtime folder of the test's own, so that tests
# running side by side never share one.
start_accessibility_bus() {
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
        fail "no accessibility bus (package: at-spi2-core)"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The processes that the test's session bus started (the accessibility bus
# and its launcher, a notification daemon) and what they started in turn: the
# bus gives each the address it was started from, which they pass on.
bus_processes() {
    local pid
    for pid in $(ps -e -o pid=); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "DBUS_STARTER_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" &&
            echo "$pid"
    done
}

# Stops the session bus, then waits for what it started to end with it; what
# is left after 10 s is ended, and the test fails: no daemon of a test may
# outlive it.
stop_session_bus() {
    [ -n "${bus_pid:-}" ] || return 0
    kill "$bus_pid" 2>/dev/null
    wait "$bus_pid" 2>/dev/null
    bus_pid=
    local left
    for _ in $(seq 100); do
        left=$(bus_processes)
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    # shellcheck disable=SC2086 # one pid a word
    kill $left 2>/dev/null
    fail "left behind on the test's session bus: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
}

# A window manager (openbox) on the virtual display, as on a desktop: it gives
# the focus and activates windows; `wm_pid` is its process, for the test to
# end.
# shellcheck disable=SC2034 # wm_pid is for the test that sources this
start_window_manager() {
    XDG_CONFIG_HOME="$work/wm" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    local managed=
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && managed=1 && break
        sleep 0.1
    done
    [ -n "$managed" ] || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# A Wayland compositor of the test's own: Debian's weston, headless, with
# Xwayland for X clients and a pixman renderer, so that its screenshooter
# (allowed by --debug) sees what it shows. Sets XDG_SESSION_TYPE as a
# desktop's session does (Qt goes to Wayland first in such a session), WAYLAND_DISPLAY,
# XDG_RUNTIME_DIR (a folder of the test's own) and `xwayland_display`;
# `weston_pid` is its process. The test skips where weston cannot start.
# shellcheck disable=SC2034 # weston_pid is for the test that sources this
start_weston() {
    command -v weston >/dev/null || skip_test "weston is not installed (scripts/install-deps.sh installs it)"
    command -v Xwayland >/dev/null || skip_test "Xwayland is not installed (package: xwayland)"
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    export WAYLAND_DISPLAY="tess-$$" XDG_SESSION_TYPE=wayland
    # No animations: a headless output repaints only when asked, and a
    # window's closing would stay on its pictures half faded.
    printf '[core]\nidle-time=0\n[shell]\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
        >"$work/weston.ini"
    weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --xwayland --socket="$WAYLAND_DISPLAY" --width=1280 \
        --height=800 --idle-time=0 --debug --log="$work/weston.log" >"$work/weston.out" 2>&1 &
    weston_pid=$!
    xwayland_display=
    for _ in $(seq 100); do
        xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null)
        [ -n "$xwayland_display" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    skip_test "weston did not start here: $(tail -n 3 "$work/weston.log" "$work/weston.out" 2>/dev/null | tr '\n' ' ')"
}

# shoot_weston FILE: weston's screenshooter's picture of the whole output, in
# FILE.
shoot_weston() {
    local shots="$work/screenshots" taken
    rm -rf "$shots"
    mkdir -p "$shots"
    (cd "$shots" && weston-screenshooter >/dev/null 2>&1) || fail "weston's screenshooter took no picture"
    for taken in "$shots"/wayland-screenshot-*.png; do
        [ -f "$taken" ] || fail "weston's screenshooter wrote no picture"
        mv "$taken" "$1" && echo "$TEST_NAME: screenshot $1"
        return 0
    done
}

# A slow device (tests/slowfs, named by TESS_SLOWFS) at $slow over the folder
# $device, whose reads and writes wait while the file $gate exists: a test
# holds a join on it. It goes when the test ends; the test skips where it
# cannot be mounted.
mount_gated_slow_device() {
    [ -x "${TESS_SLOWFS:-}" ] || skip_test "no slow file system was built (libfuse3 missing)"
    device="$work/device"
    slow="$work/slow"
    gate="$work/gate"
    mkdir -p "$device" "$slow"
    "$TESS_SLOWFS" --gate "$gate" "$device" 1000000000000 "$slow" 2>"$work/slowfs.log" ||
        skip_test "cannot mount a FUSE file system here: $(cat "$work/slowfs.log")"
    at_end unmount_gated_slow_device
}
unmount_gated_slow_device() {
    rm -f "$gate"
    umount -l "$slow" 2>/dev/null || fusermount3 -u -z "$slow" 2>/dev/null
}

# begin_weston_test PROGRAM TOOL...: begin_test, then a weston of the test's
# own (start_weston), a session bus with its accessibility bus, a gated slow
# device, and `drive`, which works the program's windows over AT-SPI
# (accessible_drive.py) as no keys reach them there. All go when the test
# ends. Skips without Qt's Wayland platform (qt6-wayland).
begin_weston_test() {
    begin_test "$@" dbus-daemon dbus-send
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3's pyatspi is missing (package: python3-pyatspi)"
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        skip_test "Qt's Wayland platform is not installed (package: qt6-wayland)"
    bus_pid=
    weston_pid=
    trap 'end_test; kill $weston_pid 2>/dev/null; stop_session_bus' EXIT
    mkdir -p "$work/home" "$work/config"
    mount_gated_slow_device
    start_weston
    start_session_bus
    start_accessibility_bus
}
drive() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessible_drive.py" "$app_pid" "$@" || fail "could not $*"
}
# drive_held_join OUTPUT: with the gate of the slow device shut, Save As in
# the main window and OUTPUT in the save dialog, over AT-SPI.
drive_held_join() {
    touch "$gate"
    drive press frame Tessaline "Save As"
    drive type dialog "Save As" "File name:" "$1"
    drive press dialog "Save As" Save
}
