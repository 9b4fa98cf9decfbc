#!/usr/bin/env bash
# Helpers for driving the Windows program's windows as a person would: the
# buttons of the main window, file dialogs, message boxes and the progress
# window. Source it (it brings wine-display.sh), and use it after
# start_program. It reads the variables that start_program sets and sets some
# for the test.
# shellcheck disable=SC2034,SC2154

# shellcheck source=wine-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-display.sh"

# Button centres, in designed pixels from the top of the client area.
declare -A button_y=([Add]=32 [SaveAs]=100 [Up]=172 [Down]=244 [Delete]=316 [ClearAll]=388)

click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4
}
click_button() {
    click "$main" $((frame + 457)) $((top + button_y[$1]))
}
# Types into the file name field of the dialog, which has the focus, and
# presses Return after each text: a folder's name opens it, as ".." opens the
# one above, and the last text names the files.
answer_file_dialog() {
    local title=$1 text
    shift
    window "$title" >/dev/null || fail "no '$title' dialog within 20 s"
    sleep 1
    for text in "$@"; do
        xdotool type --delay 20 "$text"
        xdotool key Return
        sleep 0.8
    done
    window_gone_within 10 "$title" || fail "the '$title' dialog did not close after Return"
}
# Answers the box with this title by a key: y, n, Return or Escape.
answer_box() {
    local title=$1 key=$2
    window "$title" "${3:-20}" >/dev/null || fail "no '$title' box within ${3:-20} s"
    sleep 0.5
    xdotool key "$key"
    for _ in $(seq 100); do
        shown "$title" || return 0
        sleep 0.1
    done
    fail "the '$title' box stays open after $key"
}
# Waits for the progress window: `progress` is its id, `cancel_x` and
# `cancel_y` the centre of its Cancel button, `label_x` and `label_y` a point
# on its "Joining..." label.
find_progress_window() {
    progress=$(window 'Joinng progress' "${1:-20}") || fail "no progress window within ${1:-20} s"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$progress")"
    local pframe=$(((WIDTH - 434) / 2))
    local ptop=$((HEIGHT - 153 - pframe))
    cancel_x=$((pframe + 200))
    cancel_y=$((ptop + 128))
    label_x=$((pframe + 40))
    label_y=$((ptop + 16))
    eval "$(xdotool getwindowgeometry --shell "$main")"
}
