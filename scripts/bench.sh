#!/usr/bin/env bash
# Installs what is missing, builds Tessaline in Release mode and runs the join
# benchmark, which prints one `name: value unit` line per figure. Arguments go
# to the benchmark (--size-mb N, --runs N, --dir FOLDER).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DTESS_BUILD_TESTS=OFF
"$root/build-release/bench/tessaline_bench" "$@" 2> >(grep -v 'does not support raise' >&2)
