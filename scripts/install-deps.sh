#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessaline
# need, asking apt only for those that are missing (scripts/install-packages.sh).
# Extra groups, by name:
#   windows  what cross-builds the Windows programs and runs them under Wine
#   bench    the benchmark's tools that make XFS and btrfs images
#
#   install-deps.sh [windows] [bench]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake pkg-config clang-format git ccache shellcheck
  qt6-base-dev qt6-base-dev-tools libqt6dbus6
  dbus-daemon dbus-bin dbus-session-bus-common
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core python3 python3-xlib
  libxcb1-dev
  librsvg2-bin lintian desktop-file-utils appstream
  clang-14 libclang-rt-14-dev fuse3 libfuse3-dev openbox
  libssl-dev zlib1g-dev dosfstools e2fsprogs
  rhash cksfv par2 7zip zip python3-pyatspi at-spi2-core
  weston xwayland qt6-wayland
)
for group in "$@"; do
  case $group in
    windows) packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64 fonts-wine x11-xkb-utils
      wixl msitools libz-mingw-w64-dev) ;;
    bench) packages+=(xfsprogs btrfs-progs) ;;
    *)
      echo "install-deps.sh: unknown group '$group' (windows, bench)" >&2
      exit 2
      ;;
  esac
done

bash "$root/scripts/install-packages.sh" "${packages[@]}"
