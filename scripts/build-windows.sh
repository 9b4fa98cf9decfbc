#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 from Debian's packages,
# statically linked, after installing what is missing:
#   build-windows/win64/tessaline.exe  (x86-64)
#   build-windows/win32/tessaline.exe  (32-bit x86)
# and their installers, the portable zip and its manifests in
# build-windows/packages/ (scripts/package-windows.sh).
# With --tests, the 64-bit build also makes the unit tests and benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
extras=OFF
[[ "${1:-}" == --tests ]] && extras=ON

bash "$root/scripts/install-deps.sh" windows

build() {
  local folder=$1 arch=$2 withExtras=$3
  bash "$root/scripts/build.sh" "$root/build-windows/$folder" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTESS_BUILD_TESTS="$withExtras" -DTESS_BUILD_BENCH="$withExtras"
}

build win64 x86_64 "$extras"
build win32 i686 OFF
for folder in win64 win32; do
  echo "build-windows/$folder/tessaline.exe: $(stat -c %s "$root/build-windows/$folder/tessaline.exe") bytes"
done
bash "$root/scripts/package-windows.sh"
