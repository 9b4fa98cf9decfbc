#!/usr/bin/env bash
# A join refused after the overwrite question was answered Yes, with the
# Windows program under Wine: the refusal's box shows, and the file that the
# join would have replaced is byte for byte as it was, with no hidden file
# of the join left beside it. One case a line: what the list holds, and the
# refusal it gives.
#
# Usage: test_refused_join.sh <tessaline.exe> <hold_open.exe>
set -u
TEST_NAME=wine_refused_join
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
prepare_wine_test "${1:-}" "${2:-}"

step="make the inputs"
outputs="$work/out"
mkdir -p "$outputs"
output="$outputs/joined.bin"
head -c 300000 /dev/urandom >"$work/old.bin"
: >"$inputs/empty.bin"
: >"$inputs/also-empty.bin"
printf 'here\n' >"$inputs/here.bin"
printf 'soon gone\n' >"$inputs/gone.bin"

step="start the program"
start_program "$binary" "$inputs"

# case: the inputs, added through the open dialog | the input removed once
# the list holds it | a piece of the refusal's text, as Wine logs it
cases=(
    '"empty.bin" "also-empty.bin"||The total size of merged files is zero.'
    '"here.bin" "gone.bin"|gone.bin|gone.bin\"\nFile is missing or wrong character'
)
for case in "${cases[@]}"; do
    IFS='|' read -r listed removed refusal <<<"$case"
    step="refused with '$refusal'"
    cp "$work/old.bin" "$output"
    click_button ClearAll
    click_button Add
    answer_file_dialog Open "$listed"
    [ -z "$removed" ] || rm "$inputs/$removed"
    click_button SaveAs
    answer_file_dialog "Save As" .. out joined.bin
    answer_box Tessaline y
    answer_box "Tessaline - Error" Return 30
    box_texts | tail -n 1 | grep -qF "$refusal" || fail "the last box did not say '$refusal': $(box_texts | tail -n 1)"
    cmp "$output" "$work/old.bin" || fail "the refused join changed the file it would have replaced"
    [ -z "$(hidden_beside "$output")" ] || fail "the refused join left $(hidden_beside "$output") behind"
done
close_program
echo "$TEST_NAME: PASS"
