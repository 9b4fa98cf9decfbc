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
# The files' times in the package are the sources' time (SOURCE_DATE_EPOCH).
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH
fi
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tessaline_*_amd64.deb)
# In the repository's root an earlier build's package goes, so that the
# README's "apt install ./tessaline_*_amd64.deb" names one package.
if [[ $out == "$root" ]]; then
  rm -f "$root"/tessaline_*_amd64.deb
fi
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"
