#!/usr/bin/env bash
# The Windows installer under Wine. Its tables first (msiinfo): the 32- and
# 64-bit packages share no component, the 64-bit one marks its components
# 64-bit, the file's version is recorded, the shortcuts start in the user's
# Documents folder, and the uninstall removes a log.txt left in the install
# folder; two packagings of one program are the same bytes. Then msiexec:
# an older build installed silently for the current user, the program's own
# build over it (an upgrade in place: one entry in Apps & Features, with
# version, publisher, size and uninstall command), the older build over that
# (refused: the newer stays), another program of the same version (it
# replaces the installed one: still one entry), the program started from the
# Start-menu shortcut's target with two files on its command line and a
# join, a silent uninstall that leaves no file (a log.txt in the install
# folder included) and no key of its own (the remembered folders stay), and
# a per-machine install asked for with ALLUSERS=1, which is refused and
# installs nothing.
#
# Usage: test_install.sh <tessaline.exe> [hold_open.exe]
set -u
TEST_NAME=wine_install
# shellcheck source=wine-display.sh
source "$(dirname "$0")/wine-display.sh"

command -v wixl >/dev/null || fail "'wixl' is missing (package: wixl)"
command -v msiinfo >/dev/null || fail "'msiinfo' is missing (package: msitools)"
root=$(cd "$here/../.." && pwd)
prepare_wine_test "${1:-}"
# The build's version (1.7.1.250), the product's (1.7.250: Windows Installer
# compares three numbers), an older build's, and the publisher.
version=$(cat "$(dirname "$binary")/version.txt")
IFS=. read -r major minor patch count <<<"$version"
product_version=$major.$minor.$count
older=$major.$minor.$patch.$((count - 1))
publisher=$(sed -n 's/^TESS_PUBLISHER:STRING=//p' "$(dirname "$binary")/CMakeCache.txt")

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
c_drive="$WINEPREFIX/drive_c"
# What the installer may touch: the user's folders, Program Files, and the
# installer's cache. The folders of the installer's caches themselves are
# Windows's own (they are there on every Windows; Wine's msiexec makes them on
# its first run in a new prefix); what is in them counts.
files_now() {
    find "$c_drive/users" "$c_drive/Program Files" "$c_drive/windows/Installer" 2>/dev/null |
        grep -v -e '/AppData/Local/Temp' -e '/AppData/Roaming/Microsoft/Installer$' -e '/windows/Installer$' | sort
}
# The Apps & Features entries named Tessaline, one "key|version|publisher|
# size|uninstall" line each.
entries() {
    "$wine_exe" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY_/ { if (name == "Tessaline") print key "|" ver "|" pub "|" size "|" un; key = $0; name = ver = pub = size = un = "" }
        $1 == "DisplayName" { name = $3 }
        $1 == "DisplayVersion" { ver = $3 }
        $1 == "Publisher" { pub = $0; sub(/^ *Publisher +REG_SZ +/, "", pub) }
        $1 == "EstimatedSize" { size = $3 }
        $1 == "UninstallString" { un = $3 " " $4 }
        END { if (name == "Tessaline") print key "|" ver "|" pub "|" size "|" un }'
}
# A failed run leaves nothing installed for the next one.
remove_installed() {
    local product
    for product in $(entries | sed -n 's/.*MsiExec.exe \/X\({[0-9A-F-]*}\)$/\1/p'); do
        "$wine_exe" msiexec /x "$product" /qn >/dev/null 2>&1
    done
    end_test
}
trap remove_installed EXIT
msiexec() {
    "$wine_exe" msiexec "$@" >>"$work/msiexec.log" 2>&1 || fail "msiexec $* failed: $(tail -n 3 "$work/msiexec.log")"
}

step="build the installers"
# Another program of the same version: the same bytes and one more.
cp "$binary" "$work/other.exe"
printf '\0' >>"$work/other.exe"
icon=$(dirname "$binary")/src/platform/win32/tessaline.ico
build_msi() {
    bash "$root/scripts/build-msi.sh" "$1" "$2" "$3" "$work/$4" "$icon" >"$work/wixl.log" 2>&1 ||
        fail "wixl failed ($4): $(tail -n 3 "$work/wixl.log")"
}
build_msi "$binary" x64 "$older" old.msi
build_msi "$binary" x64 "$version" new.msi
build_msi "$binary" x64 "$version" rebuilt.msi
build_msi "$work/other.exe" x64 "$version" other.msi
build_msi "$binary" x86 "$version" new32.msi
cmp "$work/new.msi" "$work/rebuilt.msi" || fail "two packagings of one program differ"

step="the installers' tables"
# A table's rows, without the three header lines that name and type its columns.
rows() {
    msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4
}
shared=$(comm -12 <(rows "$work/new.msi" Component | cut -f2 | sort) <(rows "$work/new32.msi" Component | cut -f2 | sort))
[ -z "$shared" ] || fail "the 32- and 64-bit packages share components: $shared"
# msidbComponentAttributes64bit is 256.
rows "$work/new.msi" Component | awk -F'\t' 'int($4 / 256) % 2 == 0 { print $1; bad = 1 } END { exit bad }' >"$work/bad" ||
    fail "64-bit components not marked 64-bit: $(cat "$work/bad")"
rows "$work/new32.msi" Component | awk -F'\t' 'int($4 / 256) % 2 == 1 { print $1; bad = 1 } END { exit bad }' >"$work/bad" ||
    fail "32-bit components marked 64-bit: $(cat "$work/bad")"
file_version=$(rows "$work/new.msi" File | awk -F'\t' '$3 == "tessaline.exe" { print $5 }')
[ "$file_version" = "$version" ] || fail "the file's version in the File table is '$file_version', not $version"
rows "$work/new.msi" Shortcut | awk -F'\t' '$12 != "PersonalFolder" { print $1 " in " $12; bad = 1 } END { exit bad }' \
    >"$work/bad" || fail "shortcuts that do not start in the Documents folder: $(cat "$work/bad")"
rows "$work/new.msi" RemoveFile | grep -qP '^\w+\tProgram\tlog\.txt\tINSTALLDIR\t2$' ||
    fail "the uninstall does not remove log.txt from the install folder: $(rows "$work/new.msi" RemoveFile)"
echo "$TEST_NAME: tables: no shared component, 64-bit marked, file version $file_version, shortcuts in PersonalFolder"
[ -z "$(entries)" ] || fail "Tessaline is installed already: $(entries)"
before=$(files_now)

step="a silent install of $older for the current user"
msiexec /i "$(windows_path "$work/old.msi")" /qn
user=$(find "$c_drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
installed="$user/AppData/Local/Programs/Tessaline/tessaline.exe"
start_menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tessaline.lnk"
send_to="$user/AppData/Roaming/Microsoft/Windows/SendTo/Tessaline.lnk"
for file in "$installed" "$start_menu" "$send_to"; do
    [ -f "$file" ] || fail "not installed: ${file#"$c_drive/"}"
done
if [ "$(entries | wc -l)" -ne 1 ] || [ "$(entries | cut -d'|' -f2)" != "$major.$minor.$((count - 1))" ]; then
    fail "no single entry for $older: $(entries)"
fi

step="a silent upgrade to $version in place"
msiexec /i "$(windows_path "$work/new.msi")" /qn
[ "$(entries | wc -l)" -eq 1 ] || fail "not one entry after the upgrade: $(entries)"
IFS='|' read -r key shown_version shown_publisher size uninstall <<<"$(entries)"
echo "$TEST_NAME: Apps & Features: $key: version $shown_version, publisher $shown_publisher, size $size KB, uninstall '$uninstall'"
[ "$shown_version" = "$product_version" ] || fail "the entry shows version $shown_version, not $product_version"
[ "$shown_publisher" = "$publisher" ] || fail "the entry shows publisher '$shown_publisher', not '$publisher'"
[[ "$uninstall" =~ ^MsiExec.exe\ /X\{[0-9A-F-]+\}$ ]] || fail "the uninstall command is '$uninstall'"
cmp "$binary" "$installed" || fail "the installed program is not the new one"
[ "$(find "$(dirname "$installed")" -type f | wc -l)" -eq 1 ] || fail "more than the program in its folder"

step="the older build over the newer one"
"$wine_exe" msiexec /i "$(windows_path "$work/old.msi")" /qn >>"$work/msiexec.log" 2>&1 &&
    fail "msiexec installed $older over $version"
[ "$(entries)" = "$key|$shown_version|$shown_publisher|$size|$uninstall" ] ||
    fail "the refused downgrade changed what is installed: $(entries)"
cmp "$binary" "$installed" || fail "the refused downgrade changed the installed program"
echo "$TEST_NAME: $older over $version: refused"

step="another program of the same version over it"
msiexec /i "$(windows_path "$work/other.msi")" /qn
[ "$(entries | wc -l)" -eq 1 ] || fail "not one entry after installing another build of $version: $(entries)"
[ "$(entries | cut -d'|' -f1)" != "$key" ] || fail "the other build did not replace the installed product"
cmp "$work/other.exe" "$installed" || fail "the other build's program is not the installed one"
IFS='|' read -r key shown_version shown_publisher size uninstall <<<"$(entries)"

step="start the program from the Start-menu shortcut's target with a join"
documents=$(windows_path "$user/Documents")
for link in "$start_menu" "$send_to"; do
    strings -a -el "$link" | sed 's/\\$//' | grep -qixF "$documents" ||
        fail "${link##*/} does not start in $documents: $(strings -a -el "$link" | tr '\n' ' ')"
done
target=$(strings -a "$start_menu" | grep -i -m1 '^[A-Z]:.*tessaline\.exe$')
[ "$(realpath "$(winepath -u "$target" 2>/dev/null)")" = "$(realpath "$installed")" ] ||
    fail "the shortcut leads to '$target'"
mkdir -p "$work/in"
printf 'first\n' >"$work/in/a.bin"
printf 'second\n' >"$work/in/b.bin"
start_program "$target" "$work/in" a.bin b.bin
xdotool mousemove --window "$main" $((frame + 60)) $((top + 14)) click 1
sleep 0.3
xdotool key ctrl+s
window "Save As" 20 >/dev/null || fail "no 'Save As' dialog after Ctrl+S"
sleep 0.8
xdotool type --delay 20 joined.bin
xdotool key Return
window Info 60 >/dev/null || fail "no Info box after the join"
sleep 0.5
xdotool key Return
cat "$work/in/a.bin" "$work/in/b.bin" | cmp - "$work/in/joined.bin" || fail "the installed program joined wrongly"
close_program

# Started from its own folder (a double click on it in Explorer), the program
# writes its log there.
printf 'Cannot open file.\r\n' >"$(dirname "$installed")/log.txt"

step="a silent uninstall with the entry's command"
product=${uninstall#MsiExec.exe /X}
msiexec /x "$product" /qn
[ -z "$(entries)" ] || fail "the entry is left: $(entries)"
left=$(comm -13 <(echo "$before") <(files_now))
[ -z "$left" ] || fail "files are left: ${left//$c_drive\//}"
"$wine_exe" reg query 'HKCU\Software\Tessaline' >/dev/null 2>&1 && fail "HKCU\\Software\\Tessaline is left"
"$wine_exe" reg query "$memory_key\\outputdir" >/dev/null 2>&1 || fail "the remembered output folder is gone"

step="a per-machine install is refused"
"$wine_exe" msiexec /i "$(windows_path "$work/new.msi")" ALLUSERS=1 /qn >>"$work/msiexec.log" 2>&1 &&
    fail "msiexec installed with ALLUSERS=1"
[ -z "$(entries)" ] || fail "ALLUSERS=1 left an entry: $(entries)"
left=$(comm -13 <(echo "$before") <(files_now))
[ -z "$left" ] || fail "ALLUSERS=1 left files: ${left//$c_drive\//}"
echo "$TEST_NAME: ALLUSERS=1: refused, nothing installed"

echo "$TEST_NAME: PASS"
