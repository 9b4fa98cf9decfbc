#!/usr/bin/env bash
# Builds the Windows installer of one program with wixl (Debian's msitools),
# then adds to its tables what wixl cannot write (msibuild, also msitools):
# the program's file version, read from its version resource, so that
# Windows Installer's file rules see it; an upgrade that takes the same
# version too, so that a rebuild replaces what is installed instead of
# installing beside it, and the old product removed before the new one is
# installed; and the removal of the log.txt that the program may have left
# in its folder.
#
# Usage: build-msi.sh <tessaline.exe> <x64|x86> <version> <output.msi>
# The icon is taken from the program's build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1 arch=$2 version=$3 output=$4
case $arch in
  x64 | x86) ;;
  *) echo "build-msi.sh: unknown architecture '$arch' (x64, x86)" >&2; exit 2 ;;
esac
output=$(realpath "$output")
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$root/packaging/windows/tessaline.wxs")
# The four numbers of the version resource's fixed part (VS_FIXEDFILEINFO).
file_version=$(python3 - "$program" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("build-msi.sh: the program has no version resource")
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
PY
)
# wixl finds the files it packs by names relative to the current folder.
cd "$(dirname "$program")"
wixl -a "$arch" -D Version="$version" -D Source="$(basename "$program")" -D Arch="$arch" \
  -D Icon=src/platform/win32/tessaline.ico \
  -D SizeKb=$((($(stat -c %s "$(basename "$program")") + 1023) / 1024)) \
  -o "$output" "$root/packaging/windows/tessaline.wxs"

# Key columns cannot be updated: the upgrade's row is written anew, its
# maximum version included (msidbUpgradeAttributesMigrateFeatures 1 and
# VersionMaxInclusive 512).
msi() { msibuild "$output" -q "$1"; }
msi "UPDATE \`File\` SET \`Version\` = '$file_version' WHERE \`File\` = 'TessalineExe'"
msi "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'"
msi "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`)
  VALUES ('{$upgrade_code}', '$version', 513, 'WIX_UPGRADE_DETECTED')"
# The old product goes right after InstallValidate, before anything of the
# new one is installed; wixl puts it last once a custom action has a
# sequence number of its own.
msi "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 1401 WHERE \`Action\` = 'RemoveExistingProducts'"
# msidbRemoveFileInstallModeOnRemove: 2.
msi "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`FileName\`, \`DirProperty\`, \`InstallMode\`)
  VALUES ('RemoveLog', 'Program', 'log.txt', 'INSTALLDIR', 2)"
