#!/usr/bin/env bash
# Sets the time stamp in the COFF header of each Windows program given to 0,
# as the linker's --no-insert-timestamp does: objcopy and strip write the
# time of their run (or SOURCE_DATE_EPOCH) there again.
#
#   clear-pe-timestamp.sh FILE...
set -euo pipefail
for file in "$@"; do
  # The PE header's offset is at 0x3C; its time stamp 8 bytes in, after the
  # signature, the machine and the count of sections.
  pe=$(od -An -t u4 -j 60 -N 4 "$file" | tr -d ' ')
  [[ $(head -c $((pe + 4)) "$file" | tail -c 4 | od -An -c | tr -d ' ') == 'PE\0\0' ]] ||
    { echo "clear-pe-timestamp.sh: $file is no PE file" >&2; exit 1; }
  printf '\0\0\0\0' | dd of="$file" bs=1 seek=$((pe + 8)) conv=notrunc status=none
done
