#!/usr/bin/env bash
# Installs a package into a fresh Debian 12 root, as `apt install ./x.deb` on a
# new machine would, and starts the installed program there (--version, and
# its main window on a virtual display with a screenshot). Needs root and
# Debian's mirror; not part of scripts/test.sh, since CI has no time for a
# whole new root.
#
# Usage: try-install.sh PACKAGE.deb [FOLDER]   (default folder: /var/tmp/tessaline-root)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
target=${2:-/var/tmp/tessaline-root}
mirror=http://deb.debian.org/debian

bash "$root/scripts/install-packages.sh" debootstrap
if [[ ! -x "$target/usr/bin/apt-get" ]]; then
    echo "== debootstrap bookworm into $target"
    debootstrap --variant=minbase bookworm "$target" "$mirror" >"$target.log" 2>&1 ||
        { tail -n 20 "$target.log"; exit 1; }
fi

cleanup() {
    umount "$target/proc" 2>/dev/null || true
    rm -f "$target/tmp/$(basename "$deb")"
}
trap cleanup EXIT
mount -t proc proc "$target/proc"
cp "$deb" "$target/tmp/"
cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

in_root() { chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== apt install ./$(basename "$deb")"
in_root apt-get update -qq
in_root apt-get install -y "/tmp/$(basename "$deb")" | tail -n 3
echo "== installed"
in_root dpkg -L tessaline
echo "== tessaline --version"
in_root tessaline --version
echo "== the main window on a virtual display"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps imagemagick >/dev/null
# shellcheck disable=SC2016 # expanded by the shell inside the root
in_root sh -c 'Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & x=$!; sleep 2;
    DISPLAY=:7 QT_QPA_PLATFORM=xcb tessaline /usr/share/doc/tessaline/copyright & t=$!; sleep 4;
    DISPLAY=:7 import -window root /tmp/installed.png; kill $t $x'
cp "$target/tmp/installed.png" "${SCREENSHOT:-$PWD/installed-in-fresh-root.png}"
echo "screenshot: ${SCREENSHOT:-$PWD/installed-in-fresh-root.png}"
