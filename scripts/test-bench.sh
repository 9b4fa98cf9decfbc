#!/usr/bin/env bash
# A quick run of the join benchmark on small files, offscreen and on a virtual
# display: it must run to its end and every join's output must equal cat's.
# None of its figures is checked; speed is only ever read, never asserted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench/tessaline_bench"
if [[ ! -x "$bench" ]]; then
  echo "test-bench: $bench was not built (is TESS_BUILD_BENCH off in build/?)" >&2
  exit 1
fi

# shellcheck source=scripts/lib/qt-noise.sh
source "$root/scripts/lib/qt-noise.sh"

# The benchmark's errors are shown as they come; its figures are kept.
run() {
  local output
  output=$("$bench" --size-mib 4 --runs 1 --parts large,fixed 2> >(without_qt_noise))
  grep -m 3 -E '^[a-z0-9_]+: ' <<<"$output" || true
  if ! grep -q 'join_output_identical_to_cat: yes' <<<"$output" || grep -q ': NO' <<<"$output"; then
    echo "$output"
    echo "The benchmark's joins did not give cat's output." >&2
    return 1
  fi
}

QT_QPA_PLATFORM=offscreen run
# shellcheck source=scripts/lib/virtual-display.sh
source "$root/scripts/lib/virtual-display.sh"
start_virtual_display
trap stop_virtual_display EXIT
QT_QPA_PLATFORM=xcb run
