#!/usr/bin/env bash
# Packs the cross-built Windows programs (scripts/build-windows.sh makes them
# first): an MSI installer for each of the 64- and 32-bit programs (wixl,
# from Debian's msitools), a portable zip of the 64-bit program, each
# program's symbols (tessaline-VERSION-win64.exe.debug: what ships is
# stripped), and, when the release's download address is given, the winget
# manifests (the multi-file form: version, installer, default locale) and the
# Scoop manifest, all in build-windows/packages/. Without the address the
# manifests are left out (and any earlier ones removed): a manifest must not
# send anyone to an address the release is not at.
# An MSI and not a self-extracting program: Windows' own installer service
# installs it per user without administrator rights, upgrades and removes
# it, and Wine's 64-bit msiexec runs it in the tests, where a 32-bit
# installer program could not start.
#
# Given a code-signing certificate (a PKCS#12 file; its password, if any, in
# TESS_SIGN_PASSWORD), the programs are signed before they are packed, and
# the MSIs after (osslsigncode, SHA-256). Without one nothing is signed.
#
# Two runs on the same programs give the same bytes: every time recorded
# (the zip's, the MSIs', the signatures') is SOURCE_DATE_EPOCH, by default
# the time of the last commit.
#
# Usage: package-windows.sh [--download-url URL] [--sign PKCS12]
#   URL      the address the release's files are published under: the zip's
#            address is URL/tessaline-VERSION-win64.zip
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds="$root/build-windows"
out="$builds/packages"
download_url=
certificate=
while (($#)); do
  case $1 in
    --download-url)
      [[ -n "${2:-}" ]] || { echo "package-windows.sh: --download-url needs an address" >&2; exit 2; }
      download_url=${2%/}
      shift
      ;;
    --sign)
      [[ -f "${2:-}" ]] || { echo "package-windows.sh: --sign needs a PKCS#12 file" >&2; exit 2; }
      certificate=$(realpath "$2")
      shift
      ;;
    *) echo "package-windows.sh: unknown option '$1' (--download-url URL, --sign PKCS12)" >&2; exit 2 ;;
  esac
  shift
done
version=$(cat "$builds/win64/version.txt")
[[ $version == "$(cat "$builds/win32/version.txt")" ]] ||
  { echo "package-windows.sh: the 64- and 32-bit builds are of different versions" >&2; exit 1; }
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
mkdir -p "$out"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# sign IN OUT: the signed copy of IN, or IN itself without a certificate.
sign() {
  if [[ -z "$certificate" ]]; then
    cp "$1" "$2"
    return
  fi
  rm -f "$2"
  osslsigncode sign -pkcs12 "$certificate" ${TESS_SIGN_PASSWORD:+-pass "$TESS_SIGN_PASSWORD"} -h sha256 \
    -n Tessaline -time "$SOURCE_DATE_EPOCH" -in "$1" -out "$2" >/dev/null
}

for folder in win64 win32; do
  arch=x64
  [[ $folder == win32 ]] && arch=x86
  mkdir -p "$staging/$folder"
  sign "$builds/$folder/tessaline.exe" "$staging/$folder/tessaline.exe"
  touch -d "@$SOURCE_DATE_EPOCH" "$staging/$folder/tessaline.exe"
  cp "$builds/$folder/tessaline.exe.debug" "$out/tessaline-$version-$folder.exe.debug"
  target="$out/tessaline-$version-$folder.msi"
  bash "$root/scripts/build-msi.sh" "$staging/$folder/tessaline.exe" "$arch" "$version" "$staging/$folder/unsigned.msi" \
    "$builds/$folder/src/platform/win32/tessaline.ico"
  sign "$staging/$folder/unsigned.msi" "$target"
  echo "build-windows/packages/${target##*/}: $(stat -c %s "$target") bytes${certificate:+, signed}"
done

zipName="tessaline-$version-win64.zip"
cp "$staging/win64/tessaline.exe" "$staging/tessaline.exe"
cp "$root/LICENSE" "$staging/LICENSE.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$staging/tessaline.exe" "$staging/LICENSE.txt"
rm -f "$out/$zipName"
(cd "$staging" && TZ=UTC zip -q -X "$out/$zipName" tessaline.exe LICENSE.txt)
echo "build-windows/packages/$zipName: $(stat -c %s "$out/$zipName") bytes"

rm -rf "$out/winget" "$out/scoop-tessaline.json"
if [[ -z "$download_url" ]]; then
  echo "build-windows/packages: no winget or Scoop manifest written, as no download address was given" \
    "(scripts/build-windows.sh --download-url URL)"
  exit 0
fi
# What the manifests say of the packages: names, digests, product codes.
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t{\(.*\)}$/\1/p'; }
fields=(VERSION "$version" DOWNLOAD_URL "$download_url" ZIP "$zipName"
  ZIP_SHA256 "$(sha256sum "$out/$zipName" | cut -d' ' -f1)")
for folder in win64 win32; do
  msi="$out/tessaline-$version-$folder.msi"
  upper=${folder^^}
  fields+=("MSI_$upper" "${msi##*/}" "MSI_${upper}_SHA256" "$(sha256sum "$msi" | cut -d' ' -f1)"
    "MSI_${upper}_PRODUCT" "$(product_code "$msi")")
done
publisher=$(sed -n 's/^TESS_PUBLISHER:STRING=//p' "$builds/win64/CMakeCache.txt")
copyright=$(sed -n 's/^TESS_COPYRIGHT:STRING=//p' "$builds/win64/CMakeCache.txt")
manifests="$out/winget/Tessaline.Tessaline/$version"
mkdir -p "$manifests"
fill() {
  /usr/bin/python3 - "$@" "PUBLISHER" "$publisher" "COPYRIGHT" "$copyright" "${fields[@]}" <<'PY'
import sys
template, target, *pairs = sys.argv[1:]
text = open(template, encoding="utf-8").read()
quoted = template.endswith(".yaml.in")
for key, value in zip(pairs[::2], pairs[1::2]):
    if quoted and key in ("PUBLISHER", "COPYRIGHT"):
        value = "'" + value.replace("'", "''") + "'"
    text = text.replace(f"@{key}@", value)
open(target, "w", encoding="utf-8").write(text)
PY
}
for template in "$root"/packaging/windows/winget/*.yaml.in; do
  name=${template##*/}
  fill "$template" "$manifests/${name%.in}"
  echo "build-windows/packages/winget/Tessaline.Tessaline/$version/${name%.in}"
done
fill "$root/packaging/windows/scoop-tessaline.json.in" "$out/scoop-tessaline.json"
echo "build-windows/packages/scoop-tessaline.json: for $download_url/$zipName"
