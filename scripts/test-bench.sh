#!/usr/bin/env bash
# A quick run of the join benchmark on small files, offscreen and on a virtual
# display, and as root once more on small loop-mounted ext4, XFS and btrfs
# images, where the output is put in place by a rename and may share its
# blocks with the inputs: it must run to its end and every join's output must
# equal cat's. None of its figures is checked; speed is only ever read, never
# asserted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench/tessaline_bench"
if [[ ! -x "$bench" ]]; then
  echo "test-bench: $bench was not built (is TESS_BUILD_BENCH off in build/?)" >&2
  exit 1
fi

# run [ARGUMENTS...]: one quick run; each file system it could not make is
# reported as skipped, and every join it made must equal cat.
run() {
  local output
  output=$("$bench" --size-mib 4 --runs 1 "$@" 2>/dev/null)
  grep -m 3 -E '^[a-z0-9_]+: ' <<<"$output" || true
  grep -E '^# .*: skipped' <<<"$output" | sed 's/^# \([^:]*\): skipped/test-bench: SKIPPED \1/' || true
  if grep -q ': NO' <<<"$output" ||
    ! grep -q -e 'join_output_identical_to_cat: yes' -e ': skipped' <<<"$output"; then
    echo "$output"
    echo "The benchmark's joins did not give cat's output." >&2
    return 1
  fi
}

QT_QPA_PLATFORM=offscreen run --parts large,fixed
if [[ $(id -u) -eq 0 ]]; then
  QT_QPA_PLATFORM=offscreen run --parts none --file-systems
else
  echo "test-bench: SKIPPED the file systems (not root: loop-mounting images needs root)"
fi
# shellcheck source=scripts/virtual-display.sh
source "$root/scripts/virtual-display.sh"
start_virtual_display
trap stop_virtual_display EXIT
QT_QPA_PLATFORM=xcb run --parts large,fixed
