#!/usr/bin/env bash
# Three joins in one run of the Windows program under Wine, with the progress
# window clicked active during each, so that each join ends by destroying the
# active window: the program must stay alive and every output must be right.
# During the first join another program maximises the main window
# (ShowWindow with SW_MAXIMIZE, the path of Aero Snap's drag to the top): it
# must keep its size. During the second the progress window is minimised,
# which minimises the main window; one restore of the main window must bring
# it back at its own size, not at its minimised one, and the progress window
# with it. During the third, a log-off is refused. Before all that, Enter and
# Escape on the main window must run no command (no About box).
#
# Usage: test_join_activation.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_join_activation
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

step="make the inputs"
outputs="$work/out"
mkdir -p "$inputs" "$outputs"
# On the slow device, the join lasts long enough to click, minimise and
# restore during it.
slow_file "$inputs/large.bin" 64M
printf 'the last part\n' >"$inputs/tail.bin"
cat "$inputs/large.bin" "$inputs/tail.bin" >"$work/expected.bin"

step="start the program"
start_program "$binary" "$inputs"
eval "$(xdotool getwindowgeometry --shell "$main")"
normal_size="${WIDTH}x${HEIGHT}"
main_size() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    echo "${WIDTH}x${HEIGHT}"
}
# Waits until the main window has this size.
wait_main_size() {
    for _ in $(seq $(($2 * 10))); do
        [ "$(main_size)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# The main window restored once, as a click on its taskbar button restores
# it (a double click on the caption that Wine shows for a minimised window
# races with the menu that its first click opens): it must come back at its
# own size.
restore_main() {
    "$wine_exe" "$probe" restore || fail "the probe found no main window to restore"
    wait_main_size "$normal_size" 10 ||
        fail "the main window came back at $(main_size), not at its size of $normal_size"
    eval "$(xdotool getwindowgeometry --shell "$main")"
}
click_list() {
    click "$main" $((frame + 60)) $((top + 14))
}

step="Enter and Escape on the main window"
click_list
xdotool key Escape Return
# Input is taken in order: a box opened by either key would hold the main
# window, and Add would open no dialog.
click_button Add
window Open >/dev/null || fail "Add opened no dialog after Enter and Escape$(shown 'About Tessaline' && echo ': the About box is open')"
shown 'About Tessaline' && fail "Enter or Escape opened the About box"
answer_file_dialog Open '"large.bin" "tail.bin"'
hold_file "$hold_open" "$inputs/large.bin" 600

for join in 1 2 3; do
    step="join $join: save as"
    output="$outputs/joined-$join.bin"
    click_button SaveAs
    answer_file_dialog "Save As" .. out "joined-$join.bin"
    find_progress_window 20
    step="join $join: the progress window made active"
    click_list
    click "$progress" "$label_x" "$label_y"
    shown 'Joinng progress' || fail "the join ended before the progress window was clicked"

    if [ "$join" = 1 ]; then
        step="join 1: the main window maximised by another program"
        # The probe returns when the window has handled the call, and prints
        # its frame's size before and after as Windows records it.
        sizes=$("$wine_exe" "$probe" maximize 2>&1 | tr -d '\r')
        echo "$TEST_NAME: SW_MAXIMIZE during the join: $sizes"
        read -r _ before _ after <<<"$sizes"
        if [ -z "$before" ] || [ "$before" != "$after" ]; then
            fail "SW_MAXIMIZE during the join: $sizes"
        fi
        [ "$(main_size)" = "$normal_size" ] || fail "SW_MAXIMIZE during the join made the main window $(main_size)"
        shown 'Joinng progress' || fail "the join ended before the maximise was tried"
    fi

    if [ "$join" = 2 ]; then
        step="join 2: the progress window minimised"
        xdotool key alt+space
        sleep 0.5
        xdotool key n
        wait_main_size 160x24 10 || fail "the main window was not minimised with the progress window: $(main_size)"
        step="join 2: the main window restored"
        restore_main
        # One restore, as a user gives it: the progress window must come back.
        find_progress_window 10
        click "$progress" "$label_x" "$label_y"
        shown 'Joinng progress' || fail "the join ended before the progress window was clicked again"
    fi

    if [ "$join" = 3 ]; then
        # A log-off asks every window; the main window refuses it during a
        # join, so nothing is ended. wineboot returns once it has asked.
        step="join 3: a log-off"
        "$wine_exe" wineboot --end-session >/dev/null 2>&1
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended at a log-off during the join"
        shown 'Joinng progress' || fail "the join ended at a log-off"
    fi

    step="join $join: the end"
    answer_box Info Return 120
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended when the join ended"
    cmp "$output" "$work/expected.bin" || fail "output $join is not the inputs joined"
    rm -f "$output"
    echo "$TEST_NAME: join $join ended with the progress window active; output right"
done
kill "$hold_pid" 2>/dev/null
wait "$hold_pid" 2>/dev/null

close_program
echo "$TEST_NAME: PASS"
