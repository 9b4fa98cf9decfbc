#!/usr/bin/env bash
# Installs what is missing, builds Tessaline and runs every test, in the
# stages listed in `stages` below; each prints its time at its end. At the end
# it lists what could not run here, and why: the tests that skipped under
# ctest and each stage's own skips.
#
#   test.sh          runs every stage
#   test.sh --list   prints the stages, in order, with what each does
#
# TESS_JOBS sets the number of parallel build jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/skips.sh
source "$root/scripts/lib/skips.sh"

# The stages, in order: the function that runs each, its title, what it does.
stages=(
  packages "Packages"
  "Whatever Debian packages building and testing need and are missing are installed, with the tools that make the benchmark's XFS and btrfs images (scripts/install-deps.sh bench)."
  readme_first "The README's first command, scripts/run.sh, without a display"
  "As the README's first command would run in the same clone: the program starts on a virtual display, a screenshot is kept, and it closes. Its build (build-package/) is apart from the tests' one."
  format "Formatting, includes and shell scripts"
  "clang-format over the C++ files, no include that climbs out of its folder in src/, and shellcheck -x over the shell scripts (scripts/check-format.sh)."
  build_and_test "Build and run every test"
  "The build in build/ and every test under ctest: unit tests of the logic against the fake platform, GUI tests of the real windows on Qt's offscreen platform (one ctest test per case), the layer probes, and end-to-end tests of the built program on a virtual display, one of them as on an old kernel (setarch --uname-2.6). Failures only a file system gives come from small FUSE file systems (tests/faultfs/, tests/slowfs/); what cannot be mounted here skips."
  bench "A quick run of the benchmark"
  "Its joins, offscreen and on a virtual display, must give cat's output (scripts/test-bench.sh); its figures are printed, never checked."
  package "The Debian package and its validators"
  "desktop-file-validate, appstreamcli validate and lintian (scripts/test-package.sh)."
  xcb "GUI tests on a virtual X display"
  "The GUI test programs once more on Xvfb under the openbox window manager (scripts/test-xcb.sh)."
  fuzz "Fuzz targets, a bounded number of inputs each"
  "The targets of tests/fuzz/, each printing its count of inputs and its time (scripts/test-fuzz.sh)."
  sanitizers "Unit and GUI tests with AddressSanitizer and UndefinedBehaviorSanitizer"
  "The unit and GUI tests once more, in build-sanitize/."
  thread_sanitizer "The join's worker thread and the rebuilding's threads with ThreadSanitizer"
  "The tests of the worker thread, of the join that hands it chunks, and of the scan and the rebuild on their pools, in build-tsan/."
  windows "The Windows programs, cross-built and tested under Wine"
  "Both programs cross-built with MinGW-w64, the unit tests, the Win32 file layer and the real 64-bit program under Wine (scripts/test-windows.sh)."
  release "What a release is made of"
  "Two builds of one commit in fresh clones give the same bytes (the Debian package, both Windows programs, their MSIs, the zip); the shipped programs hold no symbols or time stamp; signing with a self-made certificate verifies; the winget manifests name the packages as they are (scripts/test-release.sh)."
)

packages() { bash "$root/scripts/install-deps.sh" bench; }

# run.sh builds in a folder of its own, so the tests' build below is
# configured as if it had not run. Without a display, as in CI, it starts the
# program on a virtual display and closes it again.
readme_first() { env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run.sh"; }

format() { bash "$root/scripts/check-format.sh"; }

# Every option is given, whatever configured the folder before.
build_and_test() {
  bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESS_BUILD_TESTS=ON \
    -DTESS_BUILD_BENCH=ON -DTESS_FUZZ=OFF -DTESS_SANITIZE=OFF -DTESS_TSAN=OFF
  run_ctest "$root/build" -j 2
}

bench() { bash "$root/scripts/test-bench.sh"; }
package() { bash "$root/scripts/test-package.sh"; }
xcb() { bash "$root/scripts/test-xcb.sh" "$root/build"; }
fuzz() { bash "$root/scripts/test-fuzz.sh"; }

sanitizers() {
  bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTESS_SANITIZE=ON \
    -DTESS_BUILD_TESTS=ON -DTESS_BUILD_BENCH=OFF -DTESS_FUZZ=OFF -DTESS_TSAN=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$root/build-sanitize" -j 2 -L 'unit|gui'
}

thread_sanitizer() {
  bash "$root/scripts/build.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DTESS_TSAN=ON -DTESS_BUILD_TESTS=ON \
    -DTESS_BUILD_BENCH=OFF -DTESS_FUZZ=OFF -DTESS_SANITIZE=OFF --target test_worker test_join test_repair
  TSAN_OPTIONS=halt_on_error=1 run_ctest "$root/build-tsan" -j 2 -R '^(ThreadWorkerTest|ChunkHandOff|SliceScan|Rebuild)'
}

windows() { bash "$root/scripts/test-windows.sh"; }
release() { bash "$root/scripts/test-release.sh"; }

if [[ ${1:-} == --list ]]; then
  for ((i = 0; i < ${#stages[@]}; i += 3)); do
    echo "$((i / 3 + 1)). ${stages[i + 1]}: ${stages[i + 2]}"
  done
  exit 0
fi

# What did not run is listed at the end, also when a stage failed.
list_skips() {
  if [[ -s $TESS_SKIP_LOG ]]; then
    echo "== Not run here, and why:"
    sed 's/^/   /' "$TESS_SKIP_LOG"
  else
    echo "== Nothing was skipped"
  fi
  rm -f "$TESS_SKIP_LOG"
}

started=$SECONDS
TESS_SKIP_LOG=$(mktemp)
export TESS_SKIP_LOG
trap list_skips EXIT
for ((i = 0; i < ${#stages[@]}; i += 3)); do
  title=${stages[i + 1]}
  start=$SECONDS
  echo "== $title"
  "${stages[i]}"
  echo "-- $title: $((SECONDS - start)) s"
done
echo "== All stages passed in $((SECONDS - started)) s"
