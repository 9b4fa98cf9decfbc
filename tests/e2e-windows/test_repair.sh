#!/usr/bin/env bash
# Rebuilding while joining with the Windows program under Wine: four parts of
# a file with the recovery set par2 made of the whole, one byte of the second
# changed and the third missing (let through by the gap question). The offer
# names the damaged part and one more; Yes joins with the rebuilt blocks, and
# the output is the original, matched against the set (the MD5 is BCrypt's)
# and by par2 verify, while the parts stay as they were.
#
# Usage: test_repair.sh <tessaline.exe> <hold_open.exe>
# Screenshots are written to the current folder (the build folder under ctest).
set -u
TEST_NAME=wine_repair
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
command -v par2 >/dev/null || skip_test "par2 is not installed"
prepare_wine_test "${1:-}" "${2:-}"

step="make the parts and their recovery set"
parts="$work/parts"
mkdir -p "$parts" "$work/out"
head -c 400000 /dev/urandom >"$work/video.mkv"
# 40 blocks and 12 recovery blocks: the missing part's 10 and the damaged
# one's are 11.
(cd "$work" && par2 create -q -q -s10000 -r30 -n1 video.mkv.par2 video.mkv) >/dev/null ||
    fail "par2 could not make the recovery set"
mv "$work"/video.mkv*.par2 "$parts/"
for n in 1 2 4; do
    dd if="$work/video.mkv" of="$parts/video.mkv.00$n" bs=100000 skip=$((n - 1)) count=1 status=none
done
printf 'X' | dd of="$parts/video.mkv.002" bs=1 seek=4321 conv=notrunc status=none
before=$(sha256sum "$parts"/video.mkv.00*)

step="the gap question, the offer, Yes, the join with the rebuilt blocks"
start_program "$binary" "$parts" video.mkv.001 video.mkv.002 video.mkv.004
click_button SaveAs
box=$(window Tessaline 60) || fail "no question about the missing part"
box_texts | tail -n 1 | grep -qF 'video.mkv.003\" seems to be missing from the numbered parts in the list.' ||
    fail "the gap question did not name the missing part: $(box_texts | tail -n 1)"
answer_box Tessaline y
answer_file_dialog "Save As" .. out video.mkv
box=$(window Tessaline 60) || fail "no offer to rebuild the damaged and the missing part"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$box")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$PWD/wine-repair-offer.png" &&
    echo "$TEST_NAME: screenshot $PWD/wine-repair-offer.png"
eval "$(xdotool getwindowgeometry --shell "$main")"
# Wine writes the quotation marks and line breaks of a box as \" and \n.
box_texts | tail -n 1 |
    grep -qF 'video.mkv.002\" and 1 more parts are damaged or missing.\nThe recovery files (video.mkv.par2) can rebuild it: 11 of their 12 blocks' ||
    fail "the offer did not name the damaged and the missing part: $(box_texts | tail -n 1)"
answer_box Tessaline y
# The end of the join and the match are both "Info": each is answered by
# its own window id.
finished=$(window Info 60) || fail "no 'Info' box at the end of the join"
sleep 0.5
xdotool key Return
match=
for _ in $(seq 300); do
    match=$(xdotool search --onlyvisible --name '^Info$' 2>/dev/null | grep -vx -e "$main" -e "$finished" | head -n 1)
    [ -n "$match" ] && break
    sleep 0.1
done
[ -n "$match" ] || fail "no box about the output's check"
sleep 0.5
xdotool key Return
box_texts | grep -q '^Joining finished' || fail "the join did not finish: $(box_texts | tail -n 2)"
box_texts | tail -n 1 | grep -qF 'The output matches its checksum (MD5 in video.mkv.par2).' ||
    fail "the output was not matched against the set: $(box_texts | tail -n 1)"
cmp "$work/video.mkv" "$work/out/video.mkv" || fail "the output is not the original"
cp "$parts"/video.mkv*.par2 "$work/out/"
(cd "$work/out" && par2 verify -q -q video.mkv.par2) >/dev/null || fail "par2 verify does not accept the output"
[ "$(sha256sum "$parts"/video.mkv.00*)" = "$before" ] || fail "a part was changed"
[ ! -e "$parts/video.mkv.003" ] || fail "the missing part was written beside the parts"
close_program

echo "$TEST_NAME: PASS"
