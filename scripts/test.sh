#!/usr/bin/env bash
# Installs what is missing, builds Tessaline and runs every test, the GUI tests
# also on a virtual X display, then the fuzz targets for a bounded number of
# inputs; then runs the unit and GUI tests once more in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/install-deps.sh"

echo "== Formatting"
bash "$root/scripts/check-format.sh"

echo "== Build and run every test"
bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j 2

echo "== A quick run of the benchmark"
bash "$root/scripts/test-bench.sh"

echo "== The Debian package and its validators"
bash "$root/scripts/test-package.sh"

echo "== GUI tests on a virtual X display"
bash "$root/scripts/test-xcb.sh" "$root/build"

echo "== Fuzz targets, a bounded number of inputs each"
bash "$root/scripts/test-fuzz.sh"

echo "== Unit and GUI tests with AddressSanitizer and UndefinedBehaviorSanitizer"
bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTESS_SANITIZE=ON -DTESS_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j 2 -L 'unit|gui'

echo "== The Windows programs, cross-built and tested under Wine"
bash "$root/scripts/test-windows.sh"
