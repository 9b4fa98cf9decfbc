#!/usr/bin/env bash
# Runs the GUI test programs once more on a real X server (Xvfb, with the
# openbox window manager) through Qt's xcb platform, where windows are mapped,
# exposed and destroyed asynchronously, unlike on the offscreen platform the
# main test run uses.
#
#   test-xcb.sh [build folder]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
source "$root/scripts/virtual-display.sh"

start_virtual_display
config=$(mktemp -d)
# A window manager, as on a desktop: minimise, maximise and activation go
# through it, as the tests of the progress window expect.
openbox --sm-disable >"$config/openbox.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; stop_virtual_display; rm -rf "$config"' EXIT
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

failed=0
passed=0
for program in "$build"/tests/gui_*; do
  [[ -f "$program" && -x "$program" ]] || continue
  name=$(basename "$program")
  # Each program gets a settings folder of its own, as under ctest.
  if QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$config/$name" "$program" >"$config/$name.log" 2>&1; then
    echo "$name (xcb): passed"
    passed=$((passed + 1))
  else
    echo "$name (xcb): FAILED"
    tail -n 60 "$config/$name.log"
    failed=$((failed + 1))
  fi
done
echo "xcb: $passed passed, $failed failed"
((failed == 0))
