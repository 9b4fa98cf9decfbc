#!/usr/bin/env bash
# The full drive of the Win32 file layer's tests under Wine, made and removed
# by the ctest fixture of the cases that need it (tests/CMakeLists.txt):
# Wine does not hold writes to a locked region, which fails them on Windows,
# so a failing write goes to a tmpfs of 64 KiB, filled, given to Wine as
# drive LETTER. The drive is this fixture's alone: no other test uses the
# letter. Mounting needs root; where it cannot mount, it says so and makes
# no drive, and the cases that need one skip, saying why.
#
#   full-drive.sh mount|unmount FOLDER LETTER      (WINEPREFIX set)
set -euo pipefail
action=$1 folder=$2 letter=$3
drive="${WINEPREFIX:?}/dosdevices/$letter:"
case $action in
  mount)
    mkdir -p "$folder"
    if ! mountpoint -q "$folder" && ! mount -t tmpfs -o size=64k tessaline-full-drive "$folder" 2>"$folder.log"; then
      rm -f "$drive"
      echo "No full drive for Wine: $(cat "$folder.log")"
      exit 0
    fi
    head -c 1M /dev/zero >"$folder/filler" 2>/dev/null || true
    ln -sfn "$folder" "$drive"
    echo "Drive $letter: is $folder, a full tmpfs"
    ;;
  unmount)
    rm -f "$drive"
    if mountpoint -q "$folder"; then
      umount "$folder" 2>/dev/null || umount -l "$folder"
    fi
    ;;
  *)
    echo "full-drive.sh: mount or unmount, not '$action'" >&2
    exit 2
    ;;
esac
