#!/usr/bin/env bash
# Builds the Debian package tessaline_<version>_amd64.deb with CPack (a Release
# build in build-package/) and puts it into the folder given, by default the
# repository's root. Prints the package's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root}" && pwd)
build="$root/build-package"

bash "$root/scripts/install-deps.sh"
# Debian's own build flags, hardening included, as for any package of the system.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DTESS_BUILD_TESTS=OFF -DTESS_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
rm -f "$build"/tessaline_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tessaline_*_amd64.deb)
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"
