#!/usr/bin/env bash
# What a test run could not run, and why. Sourced by the test stages, never
# run. scripts/test.sh sets TESS_SKIP_LOG to a file that every stage appends
# its skips to, and prints it at its end; without it a skip is only printed.

# report_skip WHAT WHY: one thing that did not run here.
report_skip() {
  echo "SKIPPED: $1: $2"
  if [[ -n "${TESS_SKIP_LOG:-}" ]]; then
    echo "$1: $2" >>"$TESS_SKIP_LOG"
  fi
}

# run_ctest BUILD_FOLDER [ctest options...]: runs ctest in the folder, fails
# when it finds no test, and reports each test that it shows as skipped,
# named with its build folder (the same test runs in several), with the
# reason the test printed.
run_ctest() {
  local folder=$1 junit status=0 name why
  shift
  junit=$(mktemp)
  ctest --test-dir "$folder" --output-on-failure --no-tests=error --output-junit "$junit" "$@" || status=$?
  while IFS=$'\t' read -r name why; do
    report_skip "$name (ctest in $(basename "$folder")/)" "$why"
  done < <(python3 "$(dirname "${BASH_SOURCE[0]}")/ctest-skips.py" "$junit")
  rm -f "$junit"
  return "$status"
}
