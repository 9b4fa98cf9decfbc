#!/usr/bin/env bash
# Installs what is missing, builds Tessaline and runs every test: first the
# README's own first command (scripts/run.sh), then the format and script
# checks, the unit, GUI and end-to-end tests, the GUI tests also on a virtual
# X display, the Debian package, the fuzz targets for a bounded number of
# inputs, the unit and GUI tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests of the join's worker thread with
# ThreadSanitizer, and the Windows programs under Wine. Each stage prints its
# time at its end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS

# Runs one stage (a command and its arguments) and prints its time at its end.
stage() {
  local title=$1 start=$SECONDS
  shift
  echo "== $title"
  "$@"
  echo "-- $title: $((SECONDS - start)) s"
}

# The README gives run.sh before test.sh, in one clone. run.sh builds in a
# folder of its own, so the tests' build below is configured as if it had not
# run; and ctest fails when it finds no test. Without a display, as in CI, it
# starts the program on a virtual display and closes it again.
run_first() {
  env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run.sh"
}

# Every option is given, whatever configured the folder before.
build_and_test() {
  bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_BUILD_TESTS=ON \
    -DTESS_BUILD_BENCH=ON -DTESS_FUZZ=OFF -DTESS_SANITIZE=OFF
  ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j 2
}

sanitizers() {
  bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTESS_SANITIZE=ON \
    -DTESS_BUILD_TESTS=ON -DTESS_BUILD_BENCH=OFF -DTESS_FUZZ=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --no-tests=error -j 2 -L 'unit|gui'
}

# Only the tests of the worker thread and of the join that hands it chunks.
thread_sanitizer() {
  cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DTESS_TSAN=ON -DTESS_BUILD_TESTS=ON \
    -DTESS_BUILD_BENCH=OFF -DTESS_FUZZ=OFF -DTESS_SANITIZE=OFF >/dev/null
  cmake --build "$root/build-tsan" -j "$(nproc)" --target test_worker test_join
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -j 2 \
    -R '^(ThreadWorkerTest|ChunkHandOff)'
}

stage "Packages" bash "$root/scripts/install-deps.sh"
stage "The README's first command, scripts/run.sh, without a display" run_first
stage "Formatting and shell scripts" bash "$root/scripts/check-format.sh"
stage "Build and run every test" build_and_test
stage "A quick run of the benchmark" bash "$root/scripts/test-bench.sh"
stage "The Debian package and its validators" bash "$root/scripts/test-package.sh"
stage "GUI tests on a virtual X display" bash "$root/scripts/test-xcb.sh" "$root/build"
stage "Fuzz targets, a bounded number of inputs each" bash "$root/scripts/test-fuzz.sh"
stage "Unit and GUI tests with AddressSanitizer and UndefinedBehaviorSanitizer" sanitizers
stage "The join's worker thread with ThreadSanitizer" thread_sanitizer
stage "The Windows programs, cross-built and tested under Wine" bash "$root/scripts/test-windows.sh"
echo "== All stages passed in $((SECONDS - started)) s"
