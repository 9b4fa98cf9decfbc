#!/usr/bin/env bash
# Builds the program alone, in Release mode with Debian's own build flags
# (hardening included, as for any package of the system), in build-package/:
# the build that scripts/run.sh starts and scripts/package.sh packs. Its
# options are given in full every time, so whatever configured the folder
# before makes no difference.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
bash "$root/scripts/build.sh" "$root/build-package" -DCMAKE_BUILD_TYPE=Release -DTESS_BUILD_TESTS=OFF \
  -DTESS_BUILD_BENCH=OFF -DTESS_FUZZ=OFF -DTESS_SANITIZE=OFF \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
