#!/usr/bin/env bash
# Installs the Debian packages that Tessaline needs, asking apt only for
# those that are missing (scripts/install-packages.sh). Groups, by name:
#   run      only what builds the program, its Debian package, and starts it
#            (on a virtual display when there is none): what scripts/run.sh
#            and scripts/package.sh need
#   windows  also what cross-builds the Windows programs and runs them under
#            Wine
#   bench    also the benchmark's tool that makes XFS images (the tests
#            bring the one that makes btrfs images)
# Without "run", everything that building and testing need is installed too.
#
#   install-deps.sh [run | [windows] [bench]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Building, packing and starting the program.
packages=(
  build-essential cmake pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libssl-dev zlib1g-dev libattr1-dev librsvg2-bin
  xvfb xauth xdotool imagemagick fonts-dejavu-core python3
)
# Testing it: formatting, unit, GUI and end-to-end tests, the package's
# validators, the sanitizers and the fuzz targets.
tests=(
  clang-format shellcheck
  dbus-daemon dbus-bin dbus-session-bus-common
  libgtest-dev libgmock-dev
  x11-utils python3-xlib libxcb1-dev
  lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin
  clang-14 libclang-rt-14-dev fuse3 libfuse3-dev openbox
  dosfstools e2fsprogs squashfs-tools btrfs-progs acl attr
  rhash cksfv par2 7zip zip python3-pyatspi at-spi2-core
  weston xwayland qt6-wayland
)
if [[ "${1:-}" == run ]]; then
  (($# == 1)) || { echo "install-deps.sh: 'run' takes no other group" >&2; exit 2; }
else
  packages+=("${tests[@]}")
  for group in "$@"; do
    case $group in
      windows) packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64 fonts-wine
        x11-xkb-utils wixl msitools libz-mingw-w64-dev osslsigncode) ;;
      bench) packages+=(xfsprogs) ;;
      *)
        echo "install-deps.sh: unknown group '$group' (run, windows, bench)" >&2
        exit 2
        ;;
    esac
  done
fi

bash "$root/scripts/install-packages.sh" "${packages[@]}"
