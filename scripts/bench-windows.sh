#!/usr/bin/env bash
# The Windows program's join against `cmd /c copy /b` of the same three parts
# under the same Wine, in one run: prints win_join_vs_copy_b and the times
# behind it, for the 64-bit program, and for the 32-bit one where the kernel
# runs 32-bit programs (and 32-bit Wine is installed). Arguments: the size
# of each part in MB (300) and the runs of each (3). With `readonly` first,
# it prints instead readonly_vs_writable: the join of the parts with the
# read-only attribute against the join of them writable.
#
#   bench-windows.sh [readonly] [part-MB] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds="$root/build-windows"
mode=()
figure=win32_join_vs_copy_b
if [[ "${1:-}" == readonly ]]; then
  mode=(readonly)
  figure=win32_readonly_vs_writable
  shift
fi
part_mb=${1:-300}
runs=${2:-3}
bash "$root/scripts/install-deps.sh" windows

build_bench() {
  local folder=$1 arch=$2
  bash "$root/scripts/build.sh" "$builds/$folder" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTESS_BUILD_BENCH=ON --target bench_join_vs_copy >/dev/null
}

WINEPREFIX="$builds/wineprefix"
# shellcheck source=scripts/lib/wine-setup.sh
source "$root/scripts/lib/wine-setup.sh"
# shellcheck source=scripts/lib/virtual-display.sh
source "$root/scripts/lib/virtual-display.sh"
start_virtual_display
trap 'wineserver -k 2>/dev/null || true; stop_virtual_display' EXIT
make_wine_prefix

echo "# the 64-bit Windows program under Wine"
build_bench win64 x86_64
wine "$builds/win64/bench/win32/bench_join_vs_copy.exe" ${mode[@]+"${mode[@]}"} "$part_mb" "$runs"

echo "# the 32-bit Windows program under Wine"
if ! bash "$root/scripts/runs-32bit.sh"; then
  echo "$figure: skipped: this kernel does not run 32-bit programs"
elif [[ ! -x /usr/lib/wine/wine ]]; then
  echo "$figure: skipped: 32-bit Wine (wine32:i386) is not installed"
else
  build_bench win32 i686
  WINE=/usr/lib/wine/wine
  "$WINE" "$builds/win32/bench/win32/bench_join_vs_copy.exe" ${mode[@]+"${mode[@]}"} "$part_mb" "$runs" |
    sed -e 's/^win_/win32_/' -e 's/^readonly_/win32_readonly_/'
fi
