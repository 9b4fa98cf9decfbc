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
# The product's version is the build's first two numbers and its last, the
# count of commits (1.7.1.250 gives 1.7.250): Windows Installer orders
# products by their first three numbers only, and the count is what grows
# from one build to the next. An older package over a newer product is
# refused ("A newer version of Tessaline is already installed.").
#
# The same program and version give the same bytes: the product and package
# codes are derived from them (another program of the same version is another
# product, which replaces the installed one), and the times that the package records (its
# summary's and the cabinet's) are SOURCE_DATE_EPOCH's, or the program's own
# modification time.
#
# Usage: build-msi.sh <tessaline.exe> <x64|x86> <version> <output.msi> [icon]
# The icon is by default the one in the program's build folder; the
# publisher's name comes from the program's version resource.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1 arch=$2 version=$3 output=$4
icon=$(realpath "${5:-$(dirname "$program")/src/platform/win32/tessaline.ico}")
case $arch in
  x64 | x86) ;;
  *) echo "build-msi.sh: unknown architecture '$arch' (x64, x86)" >&2; exit 2 ;;
esac
[[ $version =~ ^([0-9]+)\.([0-9]+)\.[0-9]+\.([0-9]+)$ ]] ||
  { echo "build-msi.sh: the version '$version' is not of the form 1.7.1.250" >&2; exit 2; }
product_version=${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.${BASH_REMATCH[3]}
output=$(realpath "$output")
program=$(realpath "$program")
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$root/packaging/windows/tessaline.wxs")
stamp=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$program")}
# From the version resource: the four numbers of its fixed part
# (VS_FIXEDFILEINFO) and its CompanyName; and the codes, each a name-based
# UUID of the upgrade code and what makes the package what it is.
read -r file_version publisher_hex product_code package_code < <(/usr/bin/python3 - "$program" "$upgrade_code" \
  "$arch" "$product_version" <<'PY'
import hashlib, struct, sys, uuid
path, upgrade, arch, version = sys.argv[1:]
data = open(path, "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("build-msi.sh: the program has no version resource")
ms, ls = struct.unpack_from("<II", data, at + 8)
key = "CompanyName\0".encode("utf-16-le")
at = data.find(key)
if at < 0:
    sys.exit("build-msi.sh: the program's version resource names no company")
at += len(key)
at += (4 - at % 4) % 4
end = at
while data[end:end + 2] != b"\0\0":
    end += 2
space = uuid.UUID(upgrade)
digest = hashlib.sha256(data).hexdigest()
product = uuid.uuid5(space, f"product {arch} {version} {digest}")
package = uuid.uuid5(space, f"package {arch} {version} {digest}")
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}", data[at:end].hex(),
      str(product).upper(), str(package).upper())
PY
)
publisher=$(xxd -r -p <<<"$publisher_hex" | iconv -f UTF-16LE -t UTF-8)

# wixl finds the files it packs by names relative to the current folder; the
# cabinet records the program's modification time.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp "$program" "$staging/tessaline.exe"
cp "$icon" "$staging/tessaline.ico"
touch -d "@$stamp" "$staging/tessaline.exe"
cd "$staging"
wixl -a "$arch" -D Version="$product_version" -D Source=tessaline.exe -D Arch="$arch" -D Icon=tessaline.ico \
  -D ProductCode="$product_code" -D Publisher="$publisher" \
  -D SizeKb=$((($(stat -c %s tessaline.exe) + 1023) / 1024)) \
  -o "$output" "$root/packaging/windows/tessaline.wxs"

# Key columns cannot be updated: the upgrade's row is written anew, its
# maximum version included (msidbUpgradeAttributesMigrateFeatures 1 and
# VersionMaxInclusive 512).
msi() { msibuild "$output" -q "$1"; }
msi "UPDATE \`File\` SET \`Version\` = '$file_version' WHERE \`File\` = 'TessalineExe'"
msi "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'"
msi "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`)
  VALUES ('{$upgrade_code}', '$product_version', 513, 'WIX_UPGRADE_DETECTED')"
# The old product goes right after InstallValidate, before anything of the
# new one is installed; wixl puts it last once a custom action has a
# sequence number of its own.
msi "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 1401 WHERE \`Action\` = 'RemoveExistingProducts'"
# msidbRemoveFileInstallModeOnRemove: 2.
msi "INSERT INTO \`RemoveFile\` (\`FileKey\`, \`Component_\`, \`FileName\`, \`DirProperty\`, \`InstallMode\`)
  VALUES ('RemoveLog', 'Program', 'log.txt', 'INSTALLDIR', 2)"
# The summary: the package code, and the two times (created, last saved)
# that wixl takes from the clock.
msibuild "$output" -s "Tessaline $version installer" "$publisher" "$arch;1033" "{$package_code}"
/usr/bin/python3 - "$output" "$stamp" <<'PY'
import struct, sys
import olefile
path, stamp = sys.argv[1], int(sys.argv[2])
filetime = (stamp + 11644473600) * 10_000_000
with olefile.OleFileIO(path, write_mode=True) as ole:
    name = "\x05SummaryInformation"
    data = bytearray(ole.openstream(name).read())
    section = struct.unpack_from("<I", data, 44)[0]
    count = struct.unpack_from("<I", data, section + 4)[0]
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        # PID_CREATE_DTM 12, PID_LASTSAVE_DTM 13, both VT_FILETIME (64).
        if pid in (12, 13) and struct.unpack_from("<I", data, section + offset)[0] == 64:
            struct.pack_into("<Q", data, section + offset + 4, filetime)
    ole.write_stream(name, bytes(data))
PY
