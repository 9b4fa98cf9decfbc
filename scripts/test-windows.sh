#!/usr/bin/env bash
# The Windows stage: cross-builds both Windows programs and the unit tests,
# checks that the programs need no DLL that Windows does not ship, and runs
# the tests under Wine (wine64) on a virtual display: the logic's unit tests,
# the Win32 file layer and registry on real files, and the real program
# driven as a person would. The 32-bit program runs only where the kernel
# runs 32-bit programs and 32-bit Wine is installed; otherwise this says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds="$root/build-windows"

echo "== Windows: cross-build (MinGW-w64)"
bash "$root/scripts/build-windows.sh" --tests

echo "== Windows: DLLs the programs need"
for folder in win64 win32; do
  case $folder in
    win64) objdump=x86_64-w64-mingw32-objdump ;;
    win32) objdump=i686-w64-mingw32-objdump ;;
  esac
  dlls=$("$objdump" -p "$builds/$folder/tessaline.exe" | sed -n 's/^\s*DLL Name: //p' | sort -f | tr '\n' ' ')
  echo "$folder/tessaline.exe: $(stat -c %s "$builds/$folder/tessaline.exe") bytes; DLLs: $dlls"
  if grep -qiE 'libstdc|libgcc|winpthread|libwinpthread' <<<"$dlls"; then
    echo "FAIL: $folder/tessaline.exe needs a MinGW run-time DLL" >&2
    exit 1
  fi
done

# The tests share one Wine prefix in the build tree.
WINEPREFIX="$builds/wineprefix"
# shellcheck source=lib/wine-setup.sh
source "$root/scripts/lib/wine-setup.sh"
# shellcheck source=lib/virtual-display.sh
source "$root/scripts/lib/virtual-display.sh"
# shellcheck source=lib/skips.sh
source "$root/scripts/lib/skips.sh"
trap 'wineserver -k 2>/dev/null || true; stop_virtual_display' EXIT
start_virtual_display
make_wine_prefix
# One server for the whole stage: every Wine start then takes a moment only.
wineserver -w
wineserver -p 900
start_wine_services

# Each Wine drive letter a test needs is made and removed by that test (the
# Win32 file layer's full drive by its ctest fixture), so no test depends on
# another having run first.

# The slow device that makes a join last while a test acts on its windows
# (tests/slowfs): a program of this machine, built beside the Windows builds.
if [[ -z "${TESS_SLOWFS:-}" ]] && read -ra fuse_flags < <(pkg-config --cflags --libs fuse3 2>/dev/null) &&
  g++ -std=c++20 -O2 -o "$builds/tess_slowfs" "$root/tests/slowfs/SlowFs.cpp" "${fuse_flags[@]}" -pthread \
    2>"$builds/slowfs-build.log"; then
  export TESS_SLOWFS="$builds/tess_slowfs"
fi

echo "== Windows: tests under Wine"
run_ctest "$builds/win64" -j 2

echo "== Windows: the join timer under Wine (figures, not a test)"
wine "$builds/win64/bench/win32/bench_timer_rate.exe" 3

echo "== Windows: the 32-bit program"
if ! bash "$root/scripts/runs-32bit.sh"; then
  report_skip "the 32-bit Windows program under Wine" \
    "this kernel does not run 32-bit programs, so 32-bit Wine cannot run here; build-windows/win32/tessaline.exe was built but not started"
elif [[ ! -x /usr/lib/wine/wine ]]; then
  report_skip "the 32-bit Windows program under Wine" \
    "32-bit Wine (wine32:i386) is not installed; build-windows/win32/tessaline.exe was built but not started"
else
  WINE_EXE=wine bash "$root/tests/e2e-windows/test_startup.sh" "$builds/win32/tessaline.exe"
fi
