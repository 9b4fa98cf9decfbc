#!/usr/bin/env bash
# Two instances of the Windows program under Wine join into one name at
# once, each with its own inputs from its command line, over an earlier
# file whose overwrite each confirms. The first input of each is held open
# by another program, so each join goes in small steps and the two overlap:
# the second starts while the first still runs. Both end with "Joining
# finished"; the output is then the join that finished last, whole and byte
# for byte, never a mix, and no hidden file of either is left. Which finished
# last is told by the order of their end boxes, each known by its program's
# log; two that come within one look of each other cannot be told apart, and
# fail the test as not shown.
#
# Usage: test_two_joins.sh <tessaline.exe> <hold_open.exe>
set -u
TEST_NAME=wine_two_joins
# shellcheck source=wine-drive.sh
source "$(dirname "$0")/wine-drive.sh"
prepare_wine_test "${1:-}" "${2:-}"

step="make the inputs"
mkdir -p "$work/a" "$work/b" "$work/out"
output="$work/out/joined.bin"
printf 'the earlier file\n' >"$output"
# Of two lengths: writes of the two into one file would leave a mix that
# neither has, whichever ends first.
for side in a:120M b:40M; do
    size=${side#*:} side=${side%:*}
    head -c 100000 /dev/urandom >"$work/$side/first.bin"
    # Mostly a hole, on a slow device: quick to make, slow to join.
    slow_file "$work/$side/slow.bin" "$size"
    cat "$work/slow-backing/$(basename "$(readlink "$work/$side/slow.bin")")" "$work/$side/first.bin" \
        >"$work/$side.expected"
done

# Both programs and both holders go at the end, however the test ends.
pid_a='' pid_b='' hold_a='' hold_b=''
end_both() {
    local pid
    for pid in $pid_a $pid_b $hold_a $hold_b; do kill "$pid" 2>/dev/null; done
    end_test
}
trap end_both EXIT

step="the first join"
hold_file "$hold_open" "$work/a/slow.bin" 300
hold_a=$hold_pid
hold_file "$hold_open" "$work/b/slow.bin" 300
hold_b=$hold_pid
app_log="$work/a.log"
start_program "$binary" "$work/a" slow.bin first.bin
main_a=$main pid_a=$app_pid
click_button SaveAs
answer_file_dialog "Save As" "$(windows_path "$output")"
answer_box Tessaline y
progress_a=$(window 'Joinng progress') || fail "no progress window of the first join"

step="the second join, while the first runs"
# The second program's window opens over the first one's, and takes the clicks.
app_log="$work/b.log"
other_main=$main_a
start_program "$binary" "$work/b" slow.bin first.bin
main_b=$main pid_b=$app_pid
click_button SaveAs
answer_file_dialog "Save As" "$(windows_path "$output")"
answer_box Tessaline y
window_other_than 'Joinng progress' 20 "$progress_a" >/dev/null || fail "no progress window of the second join"
xdotool search --onlyvisible --name '^Joinng progress$' | grep -qx "$progress_a" ||
    fail "the first join ended before the second began: the test did not make them overlap"
writing=$(find "$work/out" -maxdepth 1 -name '.joined.bin.*.tmp' | wc -l)
[ "$writing" -eq 2 ] || fail "the joins do not each write a file of their own ($writing hidden files)"
# Every step below acts on the program named.
act_on() {
    if [ "$1" = a ]; then
        main=$main_a other_main=$main_b app_log="$work/a.log" app_pid=$pid_a
    else
        main=$main_b other_main=$main_a app_log="$work/b.log" app_pid=$pid_b
    fi
}

step="both joins end"
# finished_sides: the sides whose log shows the end box of their join.
finished_sides() {
    local side
    for side in a b; do
        box_texts "$work/$side.log" | grep -q '^Joining finished' && printf '%s' "$side"
    done
}
# Each end box is answered as it comes, whichever join ends first, by a
# click on its button: a key could reach the other program's window.
order=''
for turn in first second; do
    box=$(window Info 120) || fail "no end box within 120 s"
    # The box's program is the one whose log has just shown it.
    for _ in $(seq 50); do
        [ "${#order}" -lt "$(finished_sides | wc -c)" ] && break
        sleep 0.1
    done
    case "$order:$(finished_sides)" in
        :a | :b) order=$(finished_sides) ;;
        a:ab) order=ab ;;
        b:ab) order=ba ;;
        :ab) fail "both joins ended at once: which finished last cannot be told" ;;
        *) fail "the $turn end box is in no program's log (finished: '$(finished_sides)')" ;;
    esac
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 23)) click 1
    gone_within 10 sh -c "xdotool search --onlyvisible --name '^Info\$' | grep -qx $box" ||
        fail "the end box stays open after a click on its button"
done
for side in a b; do
    box_texts "$work/$side.log" | tail -n 1 | grep -q '^Joining finished' ||
        fail "join $side did not finish: $(box_texts "$work/$side.log" | tail -n 1)"
done
kill "$hold_a" "$hold_b" 2>/dev/null
wait "$hold_a" "$hold_b" 2>/dev/null

step="the output is the join that finished last, whole"
last=${order#?}
echo "$TEST_NAME: the joins finished in the order ${order:0:1}, $last"
cmp -s "$output" "$work/$last.expected" ||
    fail "the output ($(stat -c %s "$output") bytes) is not the join of $last, which finished last"
[ -z "$(hidden_beside "$output")" ] || fail "a join left $(hidden_beside "$output") behind"

step="close both programs"
# By the close button of each frame, the upper one first: Alt+F4 reaches
# the lower program no more once the upper one has gone. A click on a
# window that is not the active one may only make it so; the click is
# given again until the program ends.
for side in b a; do
    act_on "$side"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    for _ in 1 2 3; do
        click "$main" $((WIDTH - 12)) 12
        gone_within 3 kill -0 "$app_pid" && break
    done
    expect_clean_exit 10 "the close button"
done
echo "$TEST_NAME: PASS"
