#!/usr/bin/env bash
# What a release is made of, checked as its publisher would make it:
#   - two builds of one commit give the same bytes: the Debian package, both
#     Windows programs, their MSIs and the zip, each built in a fresh clone
#     of the commit at the same place, one after the other (the clones'
#     files have other times, and the builds run at other times; ccache
#     shares the compiling, not the linking or packing);
#   - the Windows programs that ship hold no symbols and no time stamp, and
#     their version resource names the version, company and copyright;
#   - given a certificate (a self-made one here), the programs and MSIs are
#     signed and osslsigncode verifies them, and signing twice gives the
#     same bytes;
#   - given a download address, the winget manifests come in the multi-file
#     form and name the packages as they are.
# The commit is the clone's HEAD: what is not committed is not checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
place="$root/build-release"
commit=$(git -C "$root" rev-parse HEAD)
fail() {
  echo "test-release: FAIL: $*" >&2
  exit 1
}
rm -rf "$place"
mkdir -p "$place"

# build ROUND: the release's files of a fresh clone, in $place/ROUND.
build() {
  local clone="$place/clone" out="$place/$1"
  rm -rf "$clone"
  git clone -q --no-hardlinks "$root" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  mkdir -p "$out"
  (
    cd "$clone"
    bash scripts/package.sh "$out" >"$place/$1-package.log" 2>&1 || { tail -n 20 "$place/$1-package.log"; exit 1; }
    bash scripts/build-windows.sh >"$place/$1-windows.log" 2>&1 || { tail -n 20 "$place/$1-windows.log"; exit 1; }
  ) || fail "round $1 did not build"
  cp "$clone"/build-windows/win64/tessaline.exe "$out/win64.exe"
  cp "$clone"/build-windows/win32/tessaline.exe "$out/win32.exe"
  cp "$clone"/build-windows/packages/*.msi "$clone"/build-windows/packages/*.zip "$out/"
}

echo "== Two builds of $commit"
build first
build second
version=$(cat "$place/clone/build-package/version.txt")
count=0
for file in "$place"/first/*; do
  name=${file##*/}
  [[ -f "$place/second/$name" ]] || fail "the second build has no $name"
  cmp "$file" "$place/second/$name" || fail "$name differs between two builds of one commit"
  echo "$name: $(stat -c %s "$file") bytes, the same in both builds"
  count=$((count + 1))
done
((count == 6)) || fail "expected a package, two programs, two MSIs and a zip, found $count files"

echo "== The Windows programs that ship"
for arch in win64 win32; do
  case $arch in
    win64) objdump=x86_64-w64-mingw32-objdump ;;
    win32) objdump=i686-w64-mingw32-objdump ;;
  esac
  exe="$place/first/$arch.exe"
  headers=$(TZ=UTC "$objdump" -x "$exe")
  grep -q '^Time/Date\s*Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    fail "$arch.exe has a time stamp: $(grep '^Time/Date' <<<"$headers")"
  if grep -qE '^\s*[0-9]+ \.debug_' <<<"$headers"; then fail "$arch.exe holds debugging sections"; fi
  grep -qE '^\s*[0-9]+ \.gnu_debuglink' <<<"$headers" || fail "$arch.exe does not name its symbols' file"
  [[ $(grep -c '^\[' <<<"$("$objdump" -t "$exe")") -eq 0 ]] || fail "$arch.exe has a symbol table"
  [[ -s "$place/clone/build-windows/$arch/tessaline.exe.debug" ]] || fail "no symbols kept for $arch.exe"
  texts=$(strings -a -el "$exe")
  for field in CompanyName "The Tessaline developers" LegalCopyright "Copyright (c) 2026 The Tessaline developers" \
    FileVersion "$version"; do
    grep -qxF "$field" <<<"$texts" || fail "$arch.exe's version resource lacks '$field'"
  done
  echo "$arch.exe: no time stamp, no symbols (kept in tessaline.exe.debug); version $version, company and copyright named"
done

echo "== Signed with a self-made certificate"
keys="$place/keys"
mkdir -p "$keys"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tessaline test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -passout pass:release-test -out "$keys/sign.p12"
signed="$place/signed"
packages="$place/clone/build-windows/packages"
(
  cd "$place/clone"
  export TESS_SIGN_PASSWORD=release-test
  bash scripts/package-windows.sh --sign "$keys/sign.p12" --download-url https://downloads.test/tessaline >/dev/null
  mkdir -p "$signed"
  cp build-windows/packages/*.msi "$signed/"
  bash scripts/package-windows.sh --sign "$keys/sign.p12" --download-url https://downloads.test/tessaline >/dev/null
) || fail "the signed packaging failed"
mkdir -p "$keys/zip"
unzip -q -o "$packages/tessaline-$version-win64.zip" -d "$keys/zip"
for file in "$keys/zip/tessaline.exe" "$packages/tessaline-$version-win64.msi" "$packages/tessaline-$version-win32.msi"; do
  osslsigncode verify -CAfile "$keys/cert.pem" -in "$file" >"$keys/verify.log" 2>&1 ||
    fail "osslsigncode does not verify ${file##*/}: $(tail -n 5 "$keys/verify.log")"
  grep -q 'Subject: /CN=Tessaline test signing' "$keys/verify.log" || fail "${file##*/} is not signed by the given certificate"
  echo "${file##*/}: signed, verified"
done
if osslsigncode verify -CAfile "$keys/cert.pem" -in "$place/first/win64.exe" >/dev/null 2>&1; then
  fail "an unsigned build verifies"
fi
for msi in "$signed"/*.msi; do
  cmp "$msi" "$packages/${msi##*/}" || fail "signing ${msi##*/} twice gave other bytes"
done
echo "signing twice gives the same bytes"

echo "== The winget manifests"
manifests="$packages/winget/Tessaline.Tessaline/$version"
/usr/bin/python3 - "$manifests" "$packages" "$version" <<'PY' || fail "the winget manifests"
import hashlib, os, subprocess, sys
import yaml
folder, packages, version = sys.argv[1:]
expected = {"Tessaline.Tessaline.yaml": "version", "Tessaline.Tessaline.installer.yaml": "installer",
            "Tessaline.Tessaline.locale.en-US.yaml": "defaultLocale"}
if sorted(os.listdir(folder)) != sorted(expected):
    sys.exit(f"the manifests are {sorted(os.listdir(folder))}")
for name, kind in expected.items():
    data = yaml.safe_load(open(os.path.join(folder, name), encoding="utf-8"))
    if data["ManifestType"] != kind or data["PackageIdentifier"] != "Tessaline.Tessaline" \
            or str(data["PackageVersion"]) != version:
        sys.exit(f"{name}: {data['ManifestType']} {data['PackageIdentifier']} {data['PackageVersion']}")
    if kind == "installer":
        for installer in data["Installers"]:
            file = installer["InstallerUrl"].rsplit("/", 1)[1]
            digest = hashlib.sha256(open(os.path.join(packages, file), "rb").read()).hexdigest()
            if installer["InstallerSha256"] != digest:
                sys.exit(f"{file}: the manifest's digest is not the file's")
            if installer["InstallerType"] == "wix":
                table = subprocess.run(["msiinfo", "export", os.path.join(packages, file), "Property"],
                                       capture_output=True, text=True, check=True).stdout
                if f"ProductCode\t{installer['ProductCode']}" not in table:
                    sys.exit(f"{file}: the manifest's product code is not the package's")
            print(f"{installer['Architecture']} {installer['InstallerType']}: {file}, digest and codes as packed")
    if kind == "defaultLocale":
        print(f"publisher: {data['Publisher']}; {data['Copyright']}")
PY
rm -rf "$place/clone"
echo "test-release: PASS"
