#!/usr/bin/env bash
# Runs a test command (run-reporting-skips.sh COMMAND...) and passes on its
# output and exit code, except that a run in which a case skipped exits 77,
# which ctest shows as a skip: Qt Test and GoogleTest count a skipped case as
# passed. A failure stays a failure.
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
result=${PIPESTATUS[0]}
if ((result == 0)) && grep -qE '^(SKIP   :|\[  SKIPPED \])' "$output"; then
  exit 77
fi
exit "$result"
