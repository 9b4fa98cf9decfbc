#!/usr/bin/env bash
# Builds the Debian package and checks it: what it holds, what it depends on,
# the program inside it, and its validators (desktop-file-validate,
# appstreamcli, lintian), none of which may report an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "test-package: FAIL: $*" >&2
    exit 1
}

deb=$(bash "$root/scripts/package.sh" "$work" | tail -n 1)
[[ $(basename "$deb") == tessaline_1.7.1_amd64.deb ]] || fail "unexpected package name $deb"

echo "== The package's files"
dpkg-deb -c "$deb" | tee "$work/files.txt"
for path in \
    ./usr/bin/tessaline \
    ./usr/share/applications/tessaline.desktop \
    ./usr/share/metainfo/example.tessaline.Tessaline.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/tessaline.svg \
    ./usr/share/icons/hicolor/16x16/apps/tessaline.png \
    ./usr/share/icons/hicolor/48x48/apps/tessaline.png \
    ./usr/share/icons/hicolor/256x256/apps/tessaline.png \
    ./usr/share/man/man1/tessaline.1.gz \
    ./usr/share/doc/tessaline/copyright \
    ./usr/share/doc/tessaline/changelog.gz; do
    grep -q " $path\$" "$work/files.txt" || fail "the package lacks $path"
done

echo "== Its dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
    [[ $depends == *"$library"* ]] || fail "no dependency on $library"
done

echo "== The program inside it"
dpkg-deb -x "$deb" "$work/root"
version=$("$work/root/usr/bin/tessaline" --version)
[[ $version == "tessaline 1.7.1" ]] || fail "--version printed '$version'"
"$work/root/usr/bin/tessaline" --help | grep -q '^Usage: tessaline \[FILE\]\.\.\.$' || fail "--help gives no usage line"
# A wrong long option is answered without a display, with the usual exit code.
if "$work/root/usr/bin/tessaline" --frobnicate 2>"$work/usage.txt"; then fail "--frobnicate was taken"; fi
"$work/root/usr/bin/tessaline" --frobnicate 2>/dev/null || [[ $? -eq 2 ]] || fail "--frobnicate did not exit with 2"
grep -q "^tessaline: unrecognized option '--frobnicate'$" "$work/usage.txt" || fail "no usage error for --frobnicate"
grep -qx 'Exec=tessaline %F' "$work/root/usr/share/applications/tessaline.desktop" || fail "the desktop entry takes no files"

echo "== desktop-file-validate"
desktop-file-validate "$work/root/usr/share/applications/tessaline.desktop" || fail "desktop-file-validate"
echo "(no findings)"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/example.tessaline.Tessaline.metainfo.xml" ||
    fail "appstreamcli validate"

echo "== lintian"
# Root is fine here: lintian only reads the package.
lintian --fail-on error --allow-root --display-info "$deb" || fail "lintian reports errors"
echo "(lintian: no errors)"
echo "test-package: PASS"
