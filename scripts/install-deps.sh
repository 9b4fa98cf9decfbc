#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tessaline
# need, asking apt only for those that are missing. Uses sudo when not root.
# With "windows": also what cross-builds the Windows programs and runs them
# under Wine.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format git ccache shellcheck
  qt6-base-dev qt6-base-dev-tools
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core python3
  libxcb1-dev
  librsvg2-bin lintian desktop-file-utils appstream
  clang-14 libclang-rt-14-dev fuse3 libfuse3-dev openbox
)
if [[ "${1:-}" == windows ]]; then
  packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64 fonts-wine)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
