#!/usr/bin/env bash
# A remembered input folder of 300 characters, longer than the file dialogs
# take, under Wine: Add still opens a dialog that can be seen and answered,
# in the current folder, the file chosen comes into the list, and the
# program is never left disabled: the main window takes Add again, and a
# close.
#
# Usage: test_long_folder.sh <tessaline.exe> <hold_open.exe> <window_probe.exe>
set -u
TEST_NAME=wine_long_folder
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"

prepare_wine_test "${1:-}" "${2:-}" "${3:-}"
need_probe

step="make the folder"
# Three parts of 95 characters below the work folder: well over 300 in all.
# winepath gives at most 260 characters: the Windows name is made here.
deep=$inputs
remembered=$(windows_path "$inputs")
for part in a b c; do
    deep="$deep/$(printf "$part%.0s" $(seq 95))"
    remembered="$remembered\\$(printf "$part%.0s" $(seq 95))"
done
remembered="$remembered\\"
mkdir -p "$deep"
printf 'near part\n' >"$inputs/b.bin"
length=${#remembered}
[ "$length" -ge 300 ] || fail "the folder is only $length characters long"
echo "$TEST_NAME: the remembered folder has $length characters"
"$wine_exe" reg add "$memory_key\\dir" /ve /d "$remembered" /f >/dev/null 2>&1 ||
    fail "cannot remember the folder in the registry"

step="start the program"
start_program "$binary" "$inputs"

step="Add opens a dialog that can be seen"
click_button Add
window Open 20 >/dev/null || fail "no visible 'Open' dialog after Add with a folder of $length characters"
# The folder is dropped: the dialog starts in the current folder.
answer_file_dialog Open b.bin
items=$("$wine_exe" "$probe" items 2>&1 | tr -d '\r')
[ "$items" = "$(windows_path "$inputs")\\b.bin" ] || fail "the list holds '$items', not the file chosen"

step="the main window is not left disabled"
click_button Add
window Open 20 >/dev/null || fail "no 'Open' dialog at the second Add"
xdotool key Escape
window_gone_within 10 Open || fail "the 'Open' dialog did not close after Escape"
close_program
echo "$TEST_NAME: PASS"
