#!/usr/bin/env bash
# Configures and builds one build folder; every build of the project goes
# through here.
#
#   build.sh FOLDER [CMAKE_OPTION...] [--target TARGET...]
#
# The options are given to cmake as they stand (give them all: a folder keeps
# what configured it before). Without --target everything is built. TESS_JOBS
# sets the number of parallel jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
shift
# What records a time (the Qt resources' compiler, rcc) records the time of
# the sources, so that two builds of one commit give the same bytes.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH
fi
options=()
targets=()
while (($#)); do
  if [[ $1 == --target ]]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
cmake -S "$root" -B "$folder" "${options[@]}" >/dev/null
cmake --build "$folder" -j "${TESS_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"}
