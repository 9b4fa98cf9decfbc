#!/usr/bin/env bash
# How the project starts Wine, for the Windows stage, the Windows benchmark
# and the tests of the Windows program alike. Source it after setting
# WINEPREFIX, then call make_wine_prefix.

export WINEDEBUG=-all
# No Mono or Gecko installer prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine keeps its Windows in WINEPREFIX; the first start makes it. A prefix
# that was not made (no registry in it) fails here, with what wineboot said,
# and not later in some test that found no Windows to run in. Without 32-bit
# Wine, wineboot exits with an error for the 32-bit half of the prefix and
# still makes the 64-bit one, which is all the tests use: that is said, and
# passes.
make_wine_prefix() {
  export WINEPREFIX
  [[ -f "${WINEPREFIX:?}/system.reg" ]] && return 0
  echo "Making the Wine prefix $WINEPREFIX"
  local log="${WINEPREFIX%/}.wineboot.log" status=0
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >"$log" 2>&1 </dev/null || status=$?
  # The registry reaches the disk when the Wine server ends.
  wineserver -w
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "wine-setup: wineboot could not make the Wine prefix $WINEPREFIX (exit code $status); it said:" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
  if ((status != 0)); then
    echo "wine-setup: wineboot exited with $status but made the prefix; it said: $(grep -m 1 -i 'fail' "$log" || true)"
  fi
}

# Starts Wine's own services in the prefix, away from any test's output (a
# test run would otherwise wait for them to close it); fails with its own
# message when they cannot start.
start_wine_services() {
  local log="${WINEPREFIX%/}.services.log"
  if ! wineboot >"$log" 2>&1 </dev/null; then
    echo "wine-setup: Wine's services did not start in $WINEPREFIX; wineboot said:" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
}
