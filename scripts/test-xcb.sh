#!/usr/bin/env bash
# Runs the GUI test programs once more on a real X server (Xvfb, with the
# openbox window manager) through Qt's xcb platform, where windows are mapped,
# exposed and destroyed asynchronously, unlike on the offscreen platform the
# main test run uses. Fails when the window manager does not start or when it
# finds no test program; a case that skips is reported as skipped.
#
#   test-xcb.sh [build folder]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# shellcheck source=scripts/lib/virtual-display.sh
source "$root/scripts/lib/virtual-display.sh"
# shellcheck source=scripts/lib/skips.sh
source "$root/scripts/lib/skips.sh"

programs=()
for program in "$build"/tests/gui_*; do
  [[ -f "$program" && -x "$program" ]] && programs+=("$program")
done
if ((${#programs[@]} == 0)); then
  echo "test-xcb: no GUI test program in $build/tests (was it built with TESS_BUILD_TESTS=ON?)" >&2
  exit 1
fi

start_virtual_display
config=$(mktemp -d)
# A window manager, as on a desktop: minimise, maximise and activation go
# through it, as the tests of the progress window expect. Without it the
# tests would run, and pass, on something else.
openbox --sm-disable >"$config/openbox.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; stop_virtual_display; rm -rf "$config"' EXIT
managed=
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    managed=yes
    break
  fi
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $managed ]]; then
  echo "test-xcb: the window manager (openbox) did not start on $DISPLAY; it said:" >&2
  cat "$config/openbox.log" >&2
  exit 1
fi

failed=0
passed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  log="$config/$name.log"
  # Each program gets a settings folder of its own, as under ctest.
  if QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$config/$name" "$program" >"$log" 2>&1; then
    echo "$name (xcb): passed"
    passed=$((passed + 1))
  else
    echo "$name (xcb): FAILED"
    tail -n 60 "$log"
    failed=$((failed + 1))
  fi
  # Qt Test counts a skipped case as passed: each is reported apart.
  while IFS=$'\t' read -r what why; do
    report_skip "$name (xcb) $what" "$why"
  done < <(sed -n 's/^SKIP   : [^(]*::\([^:(]*(.*)\) \(.*\)$/\1\t\2/p' "$log")
done
echo "xcb: $passed passed, $failed failed"
((failed == 0))
