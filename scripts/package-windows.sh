#!/usr/bin/env bash
# Packs the cross-built Windows programs (scripts/build-windows.sh makes them
# first): an MSI installer for each of the 64- and 32-bit programs (wixl,
# from Debian's msitools), a portable zip of the 64-bit program, and, when
# the release's download address is given, the winget and Scoop manifests
# for that zip, all in build-windows/packages/. Without the address the
# manifests are left out (and any earlier ones removed): a manifest must not
# send anyone to an address the release is not at.
# An MSI and not a self-extracting program: Windows' own installer service
# installs it per user without administrator rights, upgrades and removes
# it, and Wine's 64-bit msiexec runs it in the tests, where a 32-bit
# installer program could not start.
#
# Usage: package-windows.sh [--download-url URL] [VERSION]
#   URL      the address the release's files are published under: the zip's
#            address is URL/tessaline-VERSION-win64.zip
#   VERSION  default: the project's version
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds="$root/build-windows"
out="$builds/packages"
download_url=
if [[ "${1:-}" == --download-url ]]; then
  [[ -n "${2:-}" ]] || { echo "package-windows.sh: --download-url needs an address" >&2; exit 2; }
  download_url=${2%/}
  shift 2
fi
version=${1:-$(sed -n 's/^project(Tessaline VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
[[ -n "$version" ]] || { echo "cannot read the project's version" >&2; exit 1; }
mkdir -p "$out"

for folder in win64 win32; do
  arch=x64
  [[ $folder == win32 ]] && arch=x86
  target="$out/tessaline-$version-$folder.msi"
  bash "$root/scripts/build-msi.sh" "$builds/$folder/tessaline.exe" "$arch" "$version" "$target"
  echo "build-windows/packages/${target##*/}: $(stat -c %s "$target") bytes"
done

zipName="tessaline-$version-win64.zip"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp "$builds/win64/tessaline.exe" "$staging/"
cp "$root/LICENSE" "$staging/LICENSE.txt"
rm -f "$out/$zipName"
(cd "$staging" && zip -q -X "$out/$zipName" tessaline.exe LICENSE.txt)
echo "build-windows/packages/$zipName: $(stat -c %s "$out/$zipName") bytes"

manifests=(winget-tessaline.yaml scoop-tessaline.json)
if [[ -z "$download_url" ]]; then
  for template in "${manifests[@]}"; do
    rm -f "$out/$template"
  done
  echo "build-windows/packages: no winget or Scoop manifest written, as no download address was given" \
    "(scripts/build-windows.sh --download-url URL)"
  exit 0
fi
sha=$(sha256sum "$out/$zipName" | cut -d' ' -f1)
for template in "${manifests[@]}"; do
  sed -e "s/@VERSION@/$version/g" -e "s/@ZIP@/$zipName/g" -e "s/@ZIP_SHA256@/$sha/g" \
    -e "s|@DOWNLOAD_URL@|$download_url|g" "$root/packaging/windows/$template.in" >"$out/$template"
  echo "build-windows/packages/$template: for $download_url/$zipName"
done
