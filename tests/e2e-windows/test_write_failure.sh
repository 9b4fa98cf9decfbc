#!/usr/bin/env bash
# A join that fails part-way because its drive fills, with the Windows
# program under Wine: a 1 MB file system given to Wine as drive S:, holding
# an earlier output that the join of 2 MB would replace. The free-space
# question is answered Yes, the writes fail, and the join ends with the
# write-failure box, which says that nothing was saved; the earlier file is
# byte for byte as it was, and no hidden file of the join is left. Needs
# root to mount the file system; skipped where it cannot be mounted.
#
# Usage: test_write_failure.sh <tessaline.exe> <hold_open.exe>
# A screenshot of the box is written to the current folder.
set -u
TEST_NAME=wine_write_failure
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
prepare_wine_test "${1:-}" "${2:-}"

step="mount a small drive"
small="$work/small"
# S: is this test's alone, made here and removed at its end: a link left by
# a run that was killed is its own, and is replaced.
drive="$WINEPREFIX/dosdevices/s:"
mkdir -p "$small"
[ "$(id -u)" -eq 0 ] || skip_test "mounting a small file system needs root"
rm -f "$drive"
mount -t tmpfs -o size=1m tessaline-test "$small" 2>"$work/mount.log" ||
    skip_test "cannot mount a tmpfs here: $(cat "$work/mount.log")"
# The program, the drive and the mount go before the work folder does.
end_with_drive() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=
    rm -f "$drive"
    umount "$small" 2>/dev/null || umount -l "$small"
    end_test
}
trap end_with_drive EXIT
ln -s "$small" "$drive"

step="make the inputs and the earlier output"
head -c 1000000 /dev/urandom >"$inputs/one.bin"
head -c 1000000 /dev/urandom >"$inputs/two.bin"
head -c 200000 /dev/urandom >"$work/old.bin"
output="$small/joined.bin"
cp "$work/old.bin" "$output"

step="join onto the small drive over the earlier output"
start_program "$binary" "$inputs" one.bin two.bin
click_button SaveAs
answer_file_dialog "Save As" 'S:\joined.bin'
# Two questions of one title, one after the other: each is answered by its id.
answer_question() {
    local box
    box=$(window Tessaline) || fail "no question within 20 s"
    sleep 0.5
    xdotool key y
    gone_within 10 sh -c "xdotool search --onlyvisible --name '^Tessaline\$' | grep -qx $box" ||
        fail "the question stays open after y"
}
answer_question
# The free-space question: the join needs the whole 2 MB, the old file goes only at the end.
answer_question
window "Tessaline - Error" 60 >/dev/null || fail "no 'Tessaline - Error' box within 60 s"
sleep 0.5
import -window root "$PWD/wine-write-failure-box.png" && echo "$TEST_NAME: screenshot $PWD/wine-write-failure-box.png"
answer_box "Tessaline - Error" Return
step="check the earlier output and the drive"
cmp "$output" "$work/old.bin" || fail "the failed join changed the file it would have replaced"
[ -z "$(hidden_beside "$output")" ] || fail "the failed join left $(hidden_beside "$output") behind"
left=$(find "$small" -mindepth 1 ! -name joined.bin)
[ -z "$left" ] || fail "the failed join left files on the drive: $left"
step="check the report"
box_texts | grep -qF "The join needs 2.0 MB, but only" || fail "the free-space question did not ask for the whole 2 MB: $(box_texts)"
box_texts | tail -n 1 | grep -qF 'Joining stopped: cannot write the output file (' ||
    fail "the last box was not the write-failure report: $(box_texts | tail -n 1)"
box_texts | tail -n 1 | grep -qF '\nNothing was saved, and any earlier file of that name is unchanged.' ||
    fail "the write-failure report does not say that nothing was saved: $(box_texts | tail -n 1)"
box_texts | grep -q '^Joining finished' && fail "the join said it finished"

close_program
echo "$TEST_NAME: PASS"
