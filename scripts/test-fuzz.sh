#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each one on its
# seeds and then on new inputs, in TESS_JOBS processes at once (libFuzzer's
# fork mode; default: one per core), printing how many inputs each ran and in
# how many seconds. A broken rule stops the run with the input kept under
# build-fuzz/found/.
#
#   test-fuzz.sh                 about 5 million inputs each, some minutes in all
#   test-fuzz.sh --seconds N     each target for N seconds instead, for a longer hunt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
# Inputs per target for the bounded run. A rule of the time texts broke only
# after 4.5 to 5.7 million inputs (1:54'60"), far beyond the tens of thousands
# run before, so each target runs 5 million: at 4 processes here, from 20 s
# (fuzz_utf8) to about 3 minutes (fuzz_par2), 7 minutes in all.
declare -A runs=(
  [fuzz_list_text]=5000000
  [fuzz_name_extraction]=5000000
  [fuzz_line_break_refusal]=5000000
  [fuzz_progress_texts]=5000000
  [fuzz_utf8]=5000000
  [fuzz_par2]=5000000
  [fuzz_recovery_packets]=5000000
)
workers=${TESS_JOBS:-$(nproc)}
targets=(fuzz_list_text fuzz_name_extraction fuzz_line_break_refusal fuzz_progress_texts fuzz_utf8 fuzz_par2
  fuzz_recovery_packets)
seconds=
if [[ ${1:-} == --seconds ]]; then
  seconds=$2
fi

CC=clang-14 CXX=clang++-14 bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESS_FUZZ=ON -DTESS_SANITIZE=OFF -DTESS_BUILD_TESTS=OFF -DTESS_BUILD_BENCH=OFF --target "${targets[@]}"

mkdir -p "$build/found"
for target in "${targets[@]}"; do
  if [[ -n $seconds ]]; then
    limit=(-max_total_time="$seconds")
  else
    limit=(-runs="${runs[$target]}")
  fi
  # New inputs go to a scratch corpus; the kept seeds are only read.
  scratch="$build/corpus/$target"
  mkdir -p "$scratch"
  log="$build/$target.log"
  started=$SECONDS
  if ! "$build/tests/fuzz/$target" -fork="$workers" "${limit[@]}" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/found/$target-" "$scratch" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$target: FAILED (input kept in $build/found/)"
    exit 1
  fi
  # Fork mode counts the inputs of all its processes in its status lines.
  inputs=$(sed -n 's/^#\([0-9]*\): cov.*/\1/p' "$log" | tail -n 1)
  echo "$target: $inputs inputs in $((SECONDS - started)) s, no rule broken"
done
