#!/usr/bin/env bash
# Installs what is missing, builds Tessaline (the Release build of
# scripts/build-program.sh, in build-package/, apart from the tests' build/)
# and starts it. Without a display it starts the program on a virtual display,
# saves a screenshot of its main window, and closes it again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"

bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build-program.sh"

program="$build/src/tessaline"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

echo "No display found: starting Tessaline on a virtual display instead."
# shellcheck source=scripts/lib/virtual-display.sh
source "$root/scripts/lib/virtual-display.sh"
start_virtual_display
trap stop_virtual_display EXIT
"$program" &
pid=$!
window=$(wait_for_window '^Tessaline$' 30) || { echo "The main window did not appear." >&2; exit 1; }
sleep 1
screenshot="$build/tessaline-main-window.png"
import -window "$window" "$screenshot"
echo "Screenshot of the main window: $screenshot"
# Ask the window to close, as a window manager's close box would.
python3 "$root/tests/e2e/close_window.py" "$window" || kill "$pid"
wait "$pid"
