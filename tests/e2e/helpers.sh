#!/bin/bash
# What the end-to-end tests share. Source it after setting TEST_NAME; a test
# keeps its current step in `step`, its scratch folder in `work` (the
# program's output goes to $work/app.log), the program's pid in `app_pid`
# and its main window in `main`.

# shellcheck source=../../scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"

fail() {
    echo "$TEST_NAME: FAIL at step '${step:-start}': $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "${XVFB_PID:-}" ]; then
        import -window root "$PWD/e2e-$TEST_NAME-failure.png" 2>/dev/null &&
            echo "$TEST_NAME: screen at the failure: $PWD/e2e-$TEST_NAME-failure.png" >&2
    fi
    if [ -n "${work:-}" ] && [ -s "$work/app.log" ]; then
        echo "--- program output ---" >&2
        cat "$work/app.log" >&2
    fi
    exit 1
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            fail "'$tool' is missing (packages: xvfb, xdotool, imagemagick, python3, coreutils)"
    done
}

# Runs the command every 0.1 s until it fails; false when it still succeeds
# after 5 s.
gone_within_5s() {
    for _ in $(seq 50); do
        "$@" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# The one dialog named as its role says; it opens with the focus in its file
# name field.
answer_file_dialog() {
    local title=$1 text=$2
    wait_for_window "^$title\$" 10 >/dev/null || fail "no '$title' dialog within 10 s"
    sleep 0.5 # let it take the focus
    xdotool type --delay 10 "$text"
    xdotool key Return
    gone_within_5s xdotool search --onlyvisible --name "^$title\$" || fail "the '$title' dialog did not close after Return"
}

# Waits up to 60 s for the box that ends a join; on the way, a screenshot of
# the screen is kept in $1 the first time the progress window shows. Prints
# the box's window id.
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
        sleep 0.1
    done
    fail "no 'Info' box within 60 s"
}

# Answers the Info box with Return.
close_info_box() {
    xdotool key Return
    gone_within_5s xdotool search --onlyvisible --name '^Info$' || fail "the Info box stays open after Return"
}

# Asks the main window to close, as a close box would, and expects the
# program to end with exit code 0.
close_program() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "${main:?}" || fail "could not ask the window to close"
    gone_within_5s kill -0 "$app_pid" || fail "the program still runs 5 s after its window was asked to close"
    wait "$app_pid"
    local rc=$?
    app_pid=
    [ "$rc" -eq 0 ] || fail "the program ended with exit code $rc, expected 0"
}
