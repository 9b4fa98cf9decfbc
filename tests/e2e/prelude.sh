#!/bin/bash
# What every end-to-end test shares, those of the Linux program (tests/e2e/)
# and those of the Windows program under Wine (tests/e2e-windows/). Source it
# after setting TEST_NAME, then call begin_test. A test keeps its current step
# in `step`; `binary` is the program under test, `work` the scratch folder
# (the program's output goes to $work/app.log), `inputs` an empty folder in it
# for the test's files, and `app_pid` the program's pid. The program, the folder and the virtual display go when the test ends.

# shellcheck source=../../scripts/lib/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/virtual-display.sh"

step=start
work=
inputs=
app_pid=

fail() {
    echo "${TEST_NAME:?}: FAIL at step '$step': $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "${XVFB_PID:-}" ]; then
        import -window root "$PWD/e2e-$TEST_NAME-failure.png" 2>/dev/null &&
            echo "$TEST_NAME: screen at the failure: $PWD/e2e-$TEST_NAME-failure.png" >&2
    fi
    if [ -n "$work" ] && [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        tail -n 60 "$work/app.log" >&2
    fi
    exit 1
}

# Ends the test as skipped, with the reason: ctest counts exit code 77 as a
# skip, not a pass.
skip_test() {
    echo "SKIPPED: ${TEST_NAME:?}: $*"
    exit 77
}

# begin_test PROGRAM TOOL...: checks that the program is a file and that the
# tools are installed, makes the scratch folder and starts a virtual display
# (of the size in SCREEN when it is set, else the default).
begin_test() {
    binary=${1:-}
    [ -f "$binary" ] || fail "usage: $0 <program under test>"
    binary=$(realpath "$binary")
    shift
    local tool
    for tool in Xvfb xdotool import "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is missing (scripts/install-deps.sh installs it)"
    done
    work=$(mktemp -d)
    trap end_test EXIT
    inputs="$work/in"
    mkdir "$inputs"
    start_virtual_display "${SCREEN:-}" || fail "Xvfb did not start"
    echo "$TEST_NAME: virtual display $DISPLAY"
}

# at_end FUNCTION: the function runs when the test ends, however it ends,
# before the program is stopped (to let go of a file system it waits on, say).
end_hooks=()
at_end() {
    end_hooks+=("$1")
}

end_test() {
    local hook
    for hook in "${end_hooks[@]}"; do
        "$hook"
    done
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    stop_virtual_display
    rm -rf "$work"
}

# gone_within SECONDS COMMAND...: runs the command every 0.1 s until it
# fails; false when it still succeeds after that many seconds.
gone_within() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# grows_within SECONDS FILE: the file grows from the size it has now.
grows_within() {
    local seconds=$1 file=$2 size
    size=$(stat -c %s "$file")
    for _ in $(seq $((seconds * 10))); do
        [ "$(stat -c %s "$file")" -gt "$size" ] && return 0
        sleep 0.1
    done
    return 1
}

# hidden_beside OUTPUT: the file that a join into OUTPUT writes under a hidden
# name of its own until it is whole (where the system gives it a name: always
# on Windows, on Linux only where the file system has no nameless files).
hidden_beside() {
    find "$(dirname "$1")" -maxdepth 1 -name ".$(basename "$1").*.tmp" | head -n 1
}

# join_grows_within SECONDS OUTPUT: the join into OUTPUT goes on writing: the
# hidden file it writes grows.
join_grows_within() {
    local file
    file=$(hidden_beside "$2")
    [ -n "$file" ] && grows_within "$1" "$file"
}

# window_gone_within SECONDS TITLE: no visible window has that title.
window_gone_within() {
    gone_within "$1" xdotool search --onlyvisible --name "^$2\$"
}

# expect_clean_exit SECONDS WHAT: after WHAT asked the program to end, it
# ends within the seconds given, with exit code 0.
expect_clean_exit() {
    gone_within "$1" kill -0 "$app_pid" || fail "the program still runs $1 s after $2"
    wait "$app_pid"
    local rc=$?
    app_pid=
    [ "$rc" -eq 0 ] || fail "the program ended with exit code $rc, expected 0"
}

# keep_screenshot AREA FILE: once the area of the screen (WIDTHxHEIGHT+X+Y)
# shows the same picture twice in a row, a window in it has been painted:
# a screenshot of the area is kept in $PWD/FILE.
keep_screenshot() {
    local area=$1 shot=$2 before='' now
    for _ in $(seq 50); do
        now=$(import -window root -crop "$area" rgb:- 2>/dev/null | md5sum)
        [ "$now" = "$before" ] && break
        before=$now
        sleep 0.2
    done
    import -window root -crop "$area" +repage "$PWD/$shot" || fail "no screenshot of $area"
    echo "${TEST_NAME:?}: screenshot $PWD/$shot"
}

# keep_window_screenshot WINDOW FILE: keep_screenshot of the window's area,
# or of the whole screen when WINDOW is root.
keep_window_screenshot() {
    local X=0 Y=0 WIDTH HEIGHT
    if [ "$1" = root ]; then
        read -r WIDTH HEIGHT < <(xdotool getdisplaygeometry)
    else
        eval "$(xdotool getwindowgeometry --shell "$1")"
    fi
    keep_screenshot "${WIDTH}x${HEIGHT}+${X}+${Y}" "$2"
}
