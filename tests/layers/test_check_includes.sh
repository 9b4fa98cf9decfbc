#!/usr/bin/env bash
# scripts/check-includes.sh on a small tree laid out as src/ is: each case
# plants one include in one file and expects the check to pass or to fail
# naming the file, its line and the reason.
set -euo pipefail
check="$(dirname "$0")/../../scripts/check-includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/join" "$tree/shell" "$tree/platform/qt"
touch "$tree/shell/Unit2.h" "$tree/join/Joiner.h" "$tree/platform/qt/QtForm.h" "$tree/platform/Platform.h"

# file | include line | expected: "passes" or the reason the check gives
cases=(
  'join/Probe.cpp|#include "../shell/Unit2.h"|leaves its folder'
  'join/Probe.cpp|  #  include "../shell/Unit2.h"|leaves its folder'
  'join/Probe.h|#include "./Joiner.h"|leaves its folder'
  'platform/qt/Probe.cpp|#include "/usr/include/stdio.h"|leaves its folder'
  'platform/Probe.cpp|#include "qt/QtForm.h"|is found beside the file'
  'join/Probe.cpp|#include "Joiner.h"|is found beside the file'
  'join/Probe.cpp|#include "shell/Unit2.h"|passes'
  'platform/qt/Probe.cpp|#include "platform/Platform.h"|passes'
  'join/Probe.cpp|#include <../kit/platform/kit/ThreadWorker.h>|leaves its folder'
  'join/Probe.cpp|#include <join/../shell/Unit2.h>|leaves its folder'
  'join/Probe.cpp| # include <./vector>|leaves its folder'
  'platform/qt/Probe.cpp|#include </usr/include/stdio.h>|leaves its folder'
  'join/Probe.cpp|#include <vector>|passes'
  'join/Probe.cpp|#include <sys/stat.h>|passes'
  'join/Probe.cpp|#include <Joiner.h>|passes'
  'join/Probe.cpp|// #include "../shell/Unit2.h" was here|passes'
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  printf 'int x;\n%s\n' "$line" >"$tree/$file"
  status=0
  output=$(bash "$check" "$tree" 2>&1) || status=$?
  rm "$tree/$file"
  if [[ $expected == passes ]]; then
    ((status == 0)) && continue
  elif ((status != 0)) && grep -qF "$file:2: " <<<"$output" && grep -qF "$expected" <<<"$output"; then
    continue
  fi
  echo "FAIL: $file with '$line': expected '$expected', got (exit $status): $output"
  failures=$((failures + 1))
done
((failures == 0)) && echo "check-includes: every case as expected"
