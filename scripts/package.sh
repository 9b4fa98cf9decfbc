#!/usr/bin/env bash
# Builds the Debian package tessaline_<version>_amd64.deb with CPack (from the
# Release build in build-package/ that scripts/build-program.sh makes) and puts
# it into the folder given, by default the repository's root. Prints the
# package's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root}" && pwd)
build="$root/build-package"

bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build-program.sh"
rm -f "$build"/tessaline_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tessaline_*_amd64.deb)
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"
