#!/bin/bash
# What the program knows of a set before it joins, with the built program on
# a virtual display under a window manager (openbox: the boxes have their
# captions, as on a desktop), driven as a person would. Each question's text
# is read as a screen reader reads it (AT-SPI), and Enter answers No:
# - RAR 5 volumes (NAME.partN.rar), RAR 4 volumes (NAME.rar, NAME.r00 ...)
#   and a spanned ZIP made by `zip -s`: the archive question; No returns to
#   the list, Yes goes on to the save dialog;
# - `split -b` parts, one cut short: the size question; No returns to the
#   list, Yes opens the save dialog with the set's name in the parts' folder,
#   and Return there joins into it;
# - an .sfv that names 998 parts, two of them listed: one question after the
#   save dialog names three and counts the others; No writes nothing.
# A screenshot of each box and of the save dialog is kept, cropped to the
# window and its frame.
#
# Usage: test_know_the_set.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_know_the_set
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"
here=$(cd "$(dirname "$0")" && pwd)

begin_test "${1:-}" openbox xprop xwininfo zip split truncate cmp dbus-daemon dbus-send python3
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3's pyatspi is missing (package: python3-pyatspi)"
bus_pid=
wm_pid=
trap 'end_test; kill $wm_pid $bus_pid 2>/dev/null' EXIT
mkdir -p "$work/home" "$work/config"

step="start a session bus with its accessibility bus, and a window manager"
start_session_bus
# The accessibility bus starts on the first question for it, as in a desktop
# session; Qt then registers the program there.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 ||
    fail "no accessibility bus (package: at-spi2-core)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_window_manager

# The open question says exactly this.
question_says() {
    local said
    said=$(/usr/bin/python3 "$here/accessible_text.py" "$app_pid" alert Tessaline) ||
        fail "the question could not be read"
    [ "$said" = "$1" ] || fail "the question says: $said
expected: $1"
}
# A screenshot of the window $1 with its frame, in $PWD/$2.
shoot() {
    local window=$1 x y width height left right top bottom
    # xwininfo, not xdotool: under a window manager that reparents, xdotool
    # counts the frame into the position.
    read -r x y width height < <(xwininfo -id "$window" |
        sed -n 's/^ *Absolute upper-left X: *//p; s/^ *Absolute upper-left Y: *//p; s/^ *Width: *//p; s/^ *Height: *//p' |
        tr '\n' ' ')
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/^.*= //; s/,//g')
    [[ -n $height && -n $bottom ]] || fail "no geometry or frame for the window"
    keep_screenshot "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" "$2"
}
# The first of these to show: a question, a save dialog, a progress window
# or the box that ends a join. `shown` is its title, and `box` the question.
next_window() {
    local title
    for _ in $(seq 200); do
        box=$(xdotool search --onlyvisible --name '^Tessaline$' 2>/dev/null | grep -vx "$main" | head -n 1)
        shown=Tessaline
        [ -n "$box" ] && return 0
        for title in 'Save As' 'Joinng progress' Info; do
            shown=$title
            xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && return 0
        done
        sleep 0.1
    done
    fail "neither a question nor a save dialog within 20 s"
}
# The question that must come next: `box` is its id.
wait_question() {
    next_window
    [ "$shown" = Tessaline ] || fail "a '$shown' window opened instead of a question"
}
# Enter answers the open question No: the box closes, and Save As, pressed
# again, asks the same before anything else shows. Yes would have opened
# the save dialog, which would be open by then.
enter_answers_no() {
    local first=$box
    xdotool key Return
    gone_within 5 still_shown Tessaline "$first" || fail "the question stays open after Enter"
    save_as
    next_window
    [ "$shown" = Tessaline ] || fail "Enter answered Yes: a '$shown' window opened"
    question_says "$1"
}
# The save dialog, open now: `dialog` is its id.
wait_save_dialog() {
    dialog=$(wait_for_window '^Save As$' 10) || fail "no save dialog within 10 s"
}
# The save dialog's name field holds exactly this.
name_field_holds() {
    local held
    held=$(/usr/bin/python3 "$here/accessible_text.py" "$app_pid" dialog "Save As" "File name:") ||
        fail "the save dialog's name field could not be read"
    [ "$held" = "$1" ] || fail "the save dialog's name field holds '$held', expected '$1'"
}

step="make the archive volumes"
rar="$work/rar"
mkdir -p "$rar"
/usr/bin/python3 "$here/rar_volumes.py" 5 "$rar"/video.part{1,2,3}.rar || fail "could not write the RAR 5 volumes"
/usr/bin/python3 "$here/rar_volumes.py" 4 "$rar"/backup.{rar,r00,r01} || fail "could not write the RAR 4 volumes"
spanned="$work/zip"
mkdir -p "$spanned"
head -c 150000 /dev/urandom >"$work/data.bin"
(cd "$work" && zip -q -s 64k "$spanned/backup.zip" data.bin) || fail "zip could not make a spanned archive"
[[ -f $spanned/backup.z01 && -f $spanned/backup.zip ]] || fail "zip -s made: $(ls "$spanned")"

archive_question() { # the first volume's name, the format
    printf '"%s" is a volume of a %s archive, not a part of a split file.\nOpen it with an archiver: joined, the volumes make no archive.\nJoin anyway?' "$1" "$2"
}

step="RAR 5 volumes: asked; Enter answers No; Yes goes on to the save dialog"
start_with "$rar"/video.part{1,2,3}.rar
save_as
wait_question
question_says "$(archive_question video.part1.rar RAR)"
shoot "$box" e2e-know-archive-volume.png
enter_answers_no "$(archive_question video.part1.rar RAR)"
xdotool key y
gone_within 5 still_shown Tessaline "$box" || fail "the question stays open after Yes"
wait_save_dialog
xdotool key Escape
window_gone_within 5 'Save As' || fail "the save dialog stays open after Escape"
close_program

step="RAR 4 volumes named NAME.rar, NAME.r00 ...: asked; Enter answers No"
start_with "$rar"/backup.{rar,r00,r01}
save_as
wait_question
question_says "$(archive_question backup.rar RAR)"
enter_answers_no "$(archive_question backup.rar RAR)"
xdotool key Return
gone_within 5 still_shown Tessaline "$box" || fail "the question stays open after Enter"
close_program

step="a spanned ZIP made by zip -s: asked; Enter answers No"
start_with "$spanned"/backup.z0? "$spanned/backup.zip"
save_as
wait_question
question_says "$(archive_question backup.z01 ZIP)"
shoot "$box" e2e-know-archive-volume-zip.png
enter_answers_no "$(archive_question backup.z01 ZIP)"
xdotool key Return
gone_within 5 still_shown Tessaline "$box" || fail "the question stays open after Enter"
close_program

step="split's parts, one cut short: asked; Enter answers No"
parts="$work/parts"
mkdir -p "$parts" "$work/source"
head -c 3500000 /dev/urandom >"$work/source/video.mkv"
split -b 1M -d -a 3 --numeric-suffixes=1 "$work/source/video.mkv" "$parts/video.mkv."
[ "$(find "$parts" -name 'video.mkv.*' | wc -l)" = 4 ] || fail "split made: $(ls "$parts")"
# A download that stopped short: 1,000,000 bytes of 1,048,576. Both are
# "1.0 MB" with one decimal, so the question shows two.
truncate -s 1000000 "$parts/video.mkv.002"
size_question=$'"video.mkv.002" has 1.00 MB, where the parts before it have 1.05 MB each.\nIt may be incomplete or from another set. Join anyway?'
start_with "$parts"/video.mkv.00{1,2,3,4}
save_as
wait_question
question_says "$size_question"
shoot "$box" e2e-know-part-size.png
enter_answers_no "$size_question"

step="Yes: the save dialog offers the set's name in the parts' folder"
xdotool key y
gone_within 5 still_shown Tessaline "$box" || fail "the question stays open after Yes"
wait_save_dialog
name_field_holds video.mkv
shoot "$dialog" e2e-know-set-name.png
xdotool key Return
window_gone_within 5 'Save As' || fail "the save dialog did not take the name it offered"
answer_box Info "" Return
cat "$parts"/video.mkv.00{1,2,3,4} | cmp - "$parts/video.mkv" ||
    fail "the output in the parts' folder is not the parts joined"
close_program

step="an .sfv naming 998 parts, two listed: one question; Enter answers No"
many="$work/many"
mkdir -p "$many"
head -c 3000 /dev/urandom >"$many/set.bin.001"
head -c 3000 /dev/urandom >"$many/set.bin.002"
/usr/bin/python3 - "$many" <<'EOF' || fail "could not write set.sfv"
import os, sys, zlib
folder = sys.argv[1]
with open(os.path.join(folder, "set.sfv"), "w", newline="\r\n") as sfv:
    for n in range(1, 999):
        name = f"set.bin.{n:03d}"
        path = os.path.join(folder, name)
        crc = zlib.crc32(open(path, "rb").read()) if os.path.exists(path) else n
        sfv.write(f"{name} {crc:08X}\n")
EOF
many_question=$'"set.bin.003", "set.bin.004", "set.bin.005" and 993 more are named in set.sfv but are not in the list.\nJoin anyway?'
start_with "$many/set.bin.001" "$many/set.bin.002"
save_as
wait_save_dialog
name_field_holds set.bin
xdotool key Return
window_gone_within 5 'Save As' || fail "the save dialog did not take the name it offered"
wait_question
question_says "$many_question"
shoot "$box" e2e-know-many-parts.png
xdotool key Return
gone_within 5 still_shown Tessaline "$box" || fail "the question stays open after Enter"
# No returns to the list: Save As opens the save dialog again, before
# anything else shows. Yes would have started the join, which would show
# its progress or its end by then, and take no Save As.
save_as
next_window
[ "$shown" = 'Save As' ] || fail "Enter answered Yes: a '$shown' window opened"
xdotool key Escape
window_gone_within 5 'Save As' || fail "the save dialog stays open after Escape"
close_program
[ -e "$many/set.bin" ] && fail "No left an output behind"

echo "$TEST_NAME: PASS"
