#!/usr/bin/env bash
# Builds the Debian package and checks it: what it holds, what it depends on,
# the program inside it, that no placeholder address or id is left in it,
# the file types it offers to open, and its validators
# (desktop-file-validate, appstreamcli --pedantic, lintian), none of which
# may report an error; the AppStream data also as a build with every one of
# the publisher's settings would write it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "test-package: FAIL: $*" >&2
    exit 1
}

deb=$(bash "$root/scripts/package.sh" "$work" | tail -n 1)
version=$(cat "$root/build-package/version.txt")
[[ $version =~ ^1\.7\.1\.[0-9]+$ ]] || fail "the build's version is '$version'"
[[ $version == "1.7.1.$(git -C "$root" rev-list --count HEAD)" ]] || fail "$version does not count the commits"
[[ $(basename "$deb") == "tessaline_${version}_amd64.deb" ]] || fail "unexpected package name $deb"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"

echo "== The package's files"
dpkg-deb -c "$deb" | tee "$work/files.txt"
for path in \
    ./usr/bin/tessaline \
    ./usr/share/applications/tessaline.desktop \
    ./usr/share/metainfo/local.tessaline.tessaline.metainfo.xml \
    ./usr/share/mime/packages/tessaline.xml \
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

echo "== No placeholder"
# Neither in a file of the package nor in its control data.
dpkg-deb -e "$deb" "$work/control"
if grep -rIl -e 'tessaline\.example' -e 'example\.tessaline' "$work/root" "$work/control"; then
    fail "a placeholder address or id is left in the files above"
fi
if zgrep -l -e 'tessaline\.example' "$work/root/usr/share/doc/tessaline/changelog.gz" "$work/root/usr/share/man/man1/tessaline.1.gz"; then
    fail "a placeholder address is left in the changelog or the manual page"
fi
echo "(none)"

echo "== The types it opens"
# The shared MIME database as the package leaves it: Debian's types and the
# package's own, compiled into a folder of the test's.
mkdir -p "$work/mime/mime/packages" "$work/home" "$work/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$work/root/usr/share/mime/packages/tessaline.xml" "$work/mime/mime/packages/"
update-mime-database "$work/mime/mime" >/dev/null 2>&1 || fail "update-mime-database"
offered=$(sed -n 's/^MimeType=//p' "$work/root/usr/share/applications/tessaline.desktop")
# Each file starts as such a file does (an empty one would be text).
while read -r name type start; do
    printf '%b' "$start" >"$work/files/$name"
    found=$(XDG_DATA_DIRS="$work/mime" XDG_DATA_HOME="$work/home" gio info -a standard::content-type "$work/files/$name" |
        sed -n 's/^ *standard::content-type: //p')
    [[ $found == "$type" ]] || fail "$name is typed '$found', not $type"
    [[ ";$offered" == *";$type;"* ]] || fail "the desktop entry does not offer to open $name ($type): $offered"
    echo "$name: $type, offered"
done <<'TYPES'
movie.mkv.001 application/x-split-part \x1a\x45\xdf\xa3\x01\x00
backup.7z.001 application/x-7z-compressed 7z\xbc\xaf\x27\x1c\x00\x04
backup.part1.rar application/vnd.rar Rar!\x1a\x07\x01\x00
backup.part10.rar application/vnd.rar Rar!\x1a\x07\x01\x00
TYPES

echo "== desktop-file-validate"
desktop-file-validate "$work/root/usr/share/applications/tessaline.desktop" || fail "desktop-file-validate"
echo "(no findings)"

echo "== appstreamcli validate --pedantic --no-net"
# Hints of every level are shown; "pedantic" ones are findings too.
validate() {
    local status=0
    appstreamcli validate --pedantic --no-net "$1" >"$work/validate.txt" || status=$?
    cat "$work/validate.txt"
    ((status == 0)) || fail "appstreamcli validate $1"
    if grep -q '^[EWP]: ' "$work/validate.txt"; then fail "appstreamcli finds fault with $1"; fi
}
validate "$work/root/usr/share/metainfo/local.tessaline.tessaline.metainfo.xml"
# As a publisher's build writes it: its id, homepage, contact and screenshot.
mkdir -p "$work/published"
published="$work/published/net.tessaline.tessaline.metainfo.xml"
cmake -DIN="$root/data/tessaline.metainfo.xml.in" -DOUT="$published" -DTESS_APP_ID=net.tessaline.tessaline \
    -DTESS_VERSION="$version" -DTESS_RELEASE_DATE=2027-01-02 -DTESS_PUBLISHER="Tessaline & Co" \
    -DTESS_WEB_ADDRESS=https://tessaline.net/ -DTESS_CONTACT="Tessaline <release@tessaline.net>" \
    -DTESS_SCREENSHOT_URL=https://tessaline.net/main-window.png -P "$root/packaging/metainfo.cmake"
for field in '<url type="homepage">https://tessaline.net/</url>' '<update_contact>release@tessaline.net</update_contact>' \
    '<image>https://tessaline.net/main-window.png</image>' '<developer_name>Tessaline &amp; Co</developer_name>'; do
    grep -qF "$field" "$published" || fail "the publisher's build lacks $field"
done
validate "$published"

echo "== lintian"
# Root is fine here: lintian only reads the package. A build given no
# publisher's contact (TESS_CONTACT) names its builder as the maintainer,
# as Debian's tools do for a local build (DEBFULLNAME, DEBEMAIL, else the
# user on this machine): that address may be one of no public host, and
# may be root's.
suppress=()
if [[ -z $(sed -n 's/^TESS_CONTACT:STRING=//p' "$root/build-package/CMakeCache.txt") ]]; then
    suppress=(--suppress-tags "bogus-mail-host,bogus-mail-host-in-debian-changelog,root-in-contact")
    echo "(no publisher's contact: the builder, $(dpkg-deb -f "$deb" Maintainer), is the maintainer)"
fi
lintian --fail-on error --allow-root --display-info "${suppress[@]}" "$deb" || fail "lintian reports errors"
echo "(lintian: no errors)"
echo "test-package: PASS"
