#!/usr/bin/env bash
# Builds the Windows installer of one program with wixl (Debian's msitools).
#
# Usage: build-msi.sh <tessaline.exe> <x64|x86> <version> <output.msi>
# The icon is taken from the program's build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1 arch=$2 version=$3 output=$4
case $arch in
  x64) programFiles=ProgramFiles64Folder ;;
  x86) programFiles=ProgramFilesFolder ;;
  *) echo "build-msi.sh: unknown architecture '$arch' (x64, x86)" >&2; exit 2 ;;
esac
output=$(realpath "$output")
# wixl finds the files it packs by names relative to the current folder.
cd "$(dirname "$program")"
wixl -a "$arch" -D Version="$version" -D Source="$(basename "$program")" \
  -D Icon=src/platform/win32/tessaline.ico -D ProgramFiles="$programFiles" \
  -D SizeKb=$((($(stat -c %s "$(basename "$program")") + 1023) / 1024)) \
  -o "$output" "$root/packaging/windows/tessaline.wxs"
