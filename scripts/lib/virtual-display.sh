#!/usr/bin/env bash
# Helpers for running the program under a virtual X display. Sourced by the
# scripts and by the end-to-end tests, never run.

# Starts Xvfb on a display number it picks itself and exports DISPLAY;
# XVFB_PID holds its pid. The screen is 1280x800x24 unless given
# (start_virtual_display 2560x1600x24 for a program at scale factor 2). -noreset: by default Xvfb resets when its last client
# disconnects (a first xdpyinfo or xdotool call), and a program connecting
# during the reset fails with "could not connect to display".
start_virtual_display() {
  local screen=${1:-1280x800x24} numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numberfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    if [[ -s "$numberfile" ]]; then
      DISPLAY=":$(tr -d '[:space:]' <"$numberfile")"
      export DISPLAY
      rm -f "$numberfile"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberfile"
  echo "Could not start a virtual display (Xvfb)." >&2
  return 1
}

stop_virtual_display() {
  [[ -n "${XVFB_PID:-}" ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# Waits until a visible window whose title matches the pattern exists; prints its id.
wait_for_window() {
  local pattern=$1 seconds=${2:-20} id
  for _ in $(seq 1 $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
