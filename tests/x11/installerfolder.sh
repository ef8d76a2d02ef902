#!/usr/bin/env bash
# The .msi, loknumerator-<version>-windows.msi, under Wine into a folder of the user's with blanks
# and umlauts (INSTALLDIR): "Apps" shows that folder; the same version rebuilt (a new package,
# made here from the same files) and installed again replaces it in that folder, one entry; the
# uninstall removes every file there. $1 is the folder of the Windows build, $2 that of the
# installer (build/dist).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/winelib.sh"
msi=$(ls "$2"/loknumerator-*-windows.msi 2>/dev/null | head -1)
[ -n "$msi" ] || fail "no loknumerator-*-windows.msi in $2 (./test.sh builds it)"
stage="$BIN/../app/installer"
finish="$(cd "$(dirname "$0")/../../scripts" && pwd)/finish-msi.sh"
[ -f "$stage/loknumerator.wxs" ] || fail "no $stage/loknumerator.wxs (the preset windows-gui makes it)"
export XDG_DATA_HOME="$WORK/xdg-data" XDG_CONFIG_HOME="$WORK/xdg-config"

"$wine" wineboot --init >/dev/null 2>&1 || true
drive=$WINEPREFIX/drive_c
home=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
user=$(basename "$home")
installed="$home/Meine Tools/Lok Zähler"
folder="C:\\users\\$user\\Meine Tools\\Lok Zähler"
default="$home/AppData/Local/Programs/Loknumerator"
cp "$msi" "$drive/loknumerator.msi"
expected="LICENSE.txt LIESMICH.txt installiert.txt loknumerator.exe loknummer.exe "
[ -f "$BIN/loknummer-foto.exe" ] &&
    expected="LICENSE.txt LIESMICH.txt installiert.txt loknumerator.exe loknummer-foto.exe loknummer.exe tessdata "
holds() { [ "$(cd "$1" && LC_ALL=C ls -A | tr '\n' ' ')" = "$expected" ]; }
entries() { "$wine" uninstaller --list 2>/dev/null | tr -d '\r' | grep -c '|||Loknumerator$' || true; }

windows_command "msiexec /i C:\\loknumerator.msi /qn \"INSTALLDIR=$folder\"" ||
    fail "install: $(cat "$WORK/console.txt")"
holds "$installed" || fail "installed into $folder: $(ls -A "$installed" 2>&1)"
[ ! -e "$default" ] || fail "also installed into the default folder"
code=$("$wine" uninstaller --list 2>/dev/null | tr -d '\r' | sed -n 's/^\({[^}]*}\)|||Loknumerator$/\1/p')
[ -n "$code" ] || fail "no entry to uninstall it"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
[ "$(registry_value "$key" InstallLocation)" = "$folder\\" ] ||
    fail "InstallLocation: $(registry_value "$key" InstallLocation)"

# Rebuilt: another package of the same version, with the same product code.
(cd "$stage" && wixl -a x64 -o "$drive/rebuilt.msi" loknumerator.wxs &&
    sh "$finish" "$drive/rebuilt.msi" 1.0.0.0) >"$WORK/wixl.log" 2>&1 ||
    fail "wixl: $(cat "$WORK/wixl.log")"
package() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }
[ "$(package "$drive/rebuilt.msi")" != "$(package "$msi")" ] || fail "the rebuild is the same package"
echo "nicht von der Installation" >"$installed/LIESMICH.txt"
windows_command 'msiexec /i C:\rebuilt.msi /qn REINSTALL=ALL REINSTALLMODE=vomus' ||
    fail "the rebuilt package: $(cat "$WORK/console.txt")"
[ "$(entries)" = 1 ] || fail "entries after the rebuild: $("$wine" uninstaller --list)"
holds "$installed" || fail "after the rebuild: $(ls -A "$installed" 2>&1)"
grep -q 'loknummer check' "$installed/LIESMICH.txt" || fail "the rebuild did not repair LIESMICH.txt"
[ ! -e "$default" ] || fail "the rebuild went into the default folder"
# Installed again as a user would (no options): still one entry, in the same folder.
windows_command 'msiexec /i C:\rebuilt.msi /qn' || fail "installed again (exit code $?): $(cat "$WORK/console.txt")"
[ "$(entries)" = 1 ] || fail "entries after installing again: $("$wine" uninstaller --list)"
[ ! -e "$default" ] || fail "installing again went into the default folder"

# Uninstalled from "Apps" (by the product code): nothing is left in the folder.
windows_command "msiexec /x $code /qn" || fail "uninstall: $(cat "$WORK/console.txt")"
[ ! -e "$installed" ] || fail "left in $folder: $(find "$installed")"
[ "$(entries)" = 0 ] || fail "still listed to uninstall"
echo "1 passed, 0 failed"
