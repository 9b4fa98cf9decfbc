#!/usr/bin/env bash
# What the tests of what a screen reader reads under Wine share. Source it
# after wine-drive.sh; `probe` is window_probe.exe.
# shellcheck disable=SC2154 # set by wine-display.sh and the test

# read_tree TITLE: what the probe reads of that window, in $work/tree, and
# shown.
read_tree() {
    "$wine_exe" "$probe" accessible "$1" 2>&1 | tr -d '\r' >"$work/tree" || fail "the probe read nothing of '$1'"
    cat "$work/tree"
}

# A join of the listed files into joined.bin in the inputs' folder, its
# first input ($1) held open by another program and on the slow device: the
# join lasts long enough to read its window, which is then shown.
start_held_join() {
    hold_file "$hold_open" "$1" 600
    click_button SaveAs
    answer_file_dialog "Save As" joined.bin
    find_progress_window 20
}
