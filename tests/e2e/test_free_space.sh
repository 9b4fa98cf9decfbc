#!/bin/bash
# An output folder on a small file system (a tmpfs of 1 MiB, mounted in a
# mount namespace of the program's own) asks about the free space before a
# join of 2 MB; No leaves the list as it was. Mounting needs root and a mount
# namespace: without them the test skips. A screenshot of the question is
# kept.
#
# Usage: test_free_space.sh <path-to-tessaline>
# Screenshots are written to the current folder (the build folder under ctest).
set -u

TEST_NAME=test_free_space
# shellcheck source=helpers.sh
source "$(dirname "$0")/helpers.sh"

step="check that a tmpfs can be mounted"
[ "$(id -u)" -eq 0 ] || skip_test "mounting a tmpfs needs root"
unshare -m true 2>/dev/null || skip_test "no mount namespace can be made here"
begin_test "${1:-}" python3 unshare

step="too little free space on the output's drive"
small="$work/small"
mkdir -p "$small" "$work/home" "$work/config"
head -c 2000000 /dev/urandom >"$work/two-megabytes.bin"
# shellcheck disable=SC2016 # expanded by the shell in the namespace
prefix=(unshare -m sh -c 'mount -t tmpfs -o size=1m none "$0" && exec "$@"' "$small")
start_with "$work/two-megabytes.bin"
save_as
answer_file_dialog "Save As" "$small/out.bin"
answer_box Tessaline e2e-checks-free-space.png n
close_program

echo "$TEST_NAME: PASS"
