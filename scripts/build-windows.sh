#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 from Debian's packages,
# statically linked, after installing what is missing:
#   build-windows/win64/tessaline.exe  (x86-64)
#   build-windows/win32/tessaline.exe  (32-bit x86)
# and their installers, the portable zip and (given the download address)
# its manifests in build-windows/packages/ (scripts/package-windows.sh).
# With --tests, the 64-bit build also makes the unit tests and benchmarks.
# With --download-url URL, the address the release's files are published
# under, the winget and Scoop manifests are written too; without it they are
# left out. With --sign PKCS12 (its password in TESS_SIGN_PASSWORD) the
# programs and the MSIs are signed with that certificate.
#
#   build-windows.sh [--tests] [--download-url URL] [--sign PKCS12]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
extras=OFF
packing=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --tests) extras=ON ;;
    --download-url)
      [[ -n "${2:-}" ]] || { echo "build-windows.sh: --download-url needs an address" >&2; exit 2; }
      packing+=(--download-url "$2")
      shift
      ;;
    --sign)
      [[ -n "${2:-}" ]] || { echo "build-windows.sh: --sign needs a PKCS#12 file" >&2; exit 2; }
      packing+=(--sign "$2")
      shift
      ;;
    *) echo "build-windows.sh: unknown option '$1' (--tests, --download-url URL, --sign PKCS12)" >&2; exit 2 ;;
  esac
  shift
done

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
bash "$root/scripts/package-windows.sh" ${packing[@]+"${packing[@]}"}
