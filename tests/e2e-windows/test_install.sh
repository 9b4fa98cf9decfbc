#!/usr/bin/env bash
# The Windows installer under Wine: an older version installed silently for
# the current user, then the program's own version over it (an upgrade in
# place: one entry in Apps & Features, with version, publisher, size and
# uninstall command), the program started from the Start-menu shortcut's
# target with two files on its command line and a join, a silent uninstall
# that leaves no file and no key of its own (the remembered folders stay),
# and a per-machine install asked for with ALLUSERS=1.
#
# Usage: test_install.sh <tessaline.exe> [hold_open.exe]
set -u
TEST_NAME=wine_install
# shellcheck source=wine-display.sh
source "$(dirname "$0")/wine-display.sh"

command -v wixl >/dev/null || fail "'wixl' is missing (package: wixl)"
root=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(Tessaline VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
prepare_wine_test "${1:-}"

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
        $1 == "Publisher" { pub = $3 }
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
bash "$root/scripts/build-msi.sh" "$binary" x64 1.7.0 "$work/old.msi" >/dev/null 2>&1 || fail "wixl failed (1.7.0)"
bash "$root/scripts/build-msi.sh" "$binary" x64 "$version" "$work/new.msi" >/dev/null 2>&1 || fail "wixl failed"
[ -z "$(entries)" ] || fail "Tessaline is installed already: $(entries)"
before=$(files_now)

step="a silent install of 1.7.0 for the current user"
msiexec /i "$(windows_path "$work/old.msi")" /qn
user=$(find "$c_drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
installed="$user/AppData/Local/Programs/Tessaline/tessaline.exe"
start_menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tessaline.lnk"
send_to="$user/AppData/Roaming/Microsoft/Windows/SendTo/Tessaline.lnk"
for file in "$installed" "$start_menu" "$send_to"; do
    [ -f "$file" ] || fail "not installed: ${file#"$c_drive/"}"
done
if [ "$(entries | wc -l)" -ne 1 ] || [ "$(entries | cut -d'|' -f2)" != 1.7.0 ]; then
    fail "no single entry for 1.7.0: $(entries)"
fi

step="a silent upgrade to $version in place"
msiexec /i "$(windows_path "$work/new.msi")" /qn
[ "$(entries | wc -l)" -eq 1 ] || fail "not one entry after the upgrade: $(entries)"
IFS='|' read -r key shown_version publisher size uninstall <<<"$(entries)"
echo "$TEST_NAME: Apps & Features: $key: version $shown_version, publisher $publisher, size $size KB, uninstall '$uninstall'"
[ "$shown_version" = "$version" ] || fail "the entry shows version $shown_version"
[ "$publisher" = Tessaline ] || fail "the entry shows publisher '$publisher'"
[[ "$uninstall" =~ ^MsiExec.exe\ /X\{[0-9A-F-]+\}$ ]] || fail "the uninstall command is '$uninstall'"
cmp "$binary" "$installed" || fail "the installed program is not the new one"
[ "$(find "$(dirname "$installed")" -type f | wc -l)" -eq 1 ] || fail "more than the program in its folder"

step="start the program from the Start-menu shortcut's target with a join"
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

step="a silent uninstall with the entry's command"
product=${uninstall#MsiExec.exe /X}
msiexec /x "$product" /qn
[ -z "$(entries)" ] || fail "the entry is left: $(entries)"
left=$(comm -13 <(echo "$before") <(files_now))
[ -z "$left" ] || fail "files are left: ${left//$c_drive\//}"
"$wine_exe" reg query 'HKCU\Software\Tessaline' >/dev/null 2>&1 && fail "HKCU\\Software\\Tessaline is left"
"$wine_exe" reg query "$memory_key\\outputdir" >/dev/null 2>&1 || fail "the remembered output folder is gone"

step="a per-machine install when asked, and its uninstall"
msiexec /i "$(windows_path "$work/new.msi")" ALLUSERS=1 /qn
[ -f "$c_drive/Program Files/Tessaline/tessaline.exe" ] || fail "not in Program Files with ALLUSERS=1"
[ -f "$installed" ] && fail "also installed for the user with ALLUSERS=1"
msiexec /x "$(windows_path "$work/new.msi")" /qn
left=$(comm -13 <(echo "$before") <(files_now))
[ -z "$left" ] || fail "files are left after the per-machine uninstall: ${left//$c_drive\//}"

echo "$TEST_NAME: PASS"
