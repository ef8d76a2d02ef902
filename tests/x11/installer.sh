#!/usr/bin/env bash
# The Windows installer, loknumerator-<version>-windows.msi, under Wine in Xvfb, as a Windows user
# meets it: installed silently for the user alone (no administrator) into
# %LOCALAPPDATA%\Programs\Loknumerator, with a Start menu entry that has the program's icon and an
# entry that uninstalls it; the installed window keeps its history in the user's data folder
# (%APPDATA%\Loknumerator), and its --help says so in UTF-8; uninstalled silently, it leaves
# nothing but that history. $1 is the folder of the Windows build, $2 that of the installer
# (build/dist).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/winelib.sh"
msi=$(ls "$2"/loknumerator-*-windows.msi 2>/dev/null | head -1)
[ -n "$msi" ] || fail "no loknumerator-*-windows.msi in $2 (./test.sh builds it)"
# What Wine writes for the desktop (a menu entry and its icon for the Start menu's) stays here.
export XDG_DATA_HOME="$WORK/xdg-data" XDG_CONFIG_HOME="$WORK/xdg-config"

# Wine's first start sets up its prefix; then the installer, as msiexec /i x.msi /qn.
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wine" msiexec /i "$msi" /qn >"$WORK/msiexec.log" 2>&1 || fail "install: $(cat "$WORK/msiexec.log")"
home=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
installed="$home/AppData/Local/Programs/Loknumerator"
history="$home/AppData/Roaming/Loknumerator/Statistik.log"
entry="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Loknumerator.lnk"
[ -d "$installed" ] || fail "not installed into AppData\\Local\\Programs: $(find "$home/AppData" -maxdepth 3)"
# A build that reads photos installs its photo reader and the recogniser's data too.
expected="LICENSE.txt LIESMICH.txt installiert.txt loknumerator.exe loknummer.exe "
[ -f "$BIN/loknummer-foto.exe" ] && expected="LICENSE.txt LIESMICH.txt installiert.txt loknumerator.exe loknummer-foto.exe loknummer.exe tessdata "
files=$(cd "$installed" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$files" = "$expected" ] || fail "installed: $files"
if [ -f "$BIN/loknummer-foto.exe" ]; then
    photo="$(dirname "$0")/../support/photos/images/0002-clear.jpg"
    cp "$photo" "$WORK/Foto.jpg"
    (cd "$installed" && "$wine" loknummer.exe foto "Z:${WORK//\//\\}\\Foto.jpg" >"$WORK/foto.txt" 2>&1) ||
        fail "the installed loknummer.exe foto: $(cat "$WORK/foto.txt")"
    grep -q $'163 779-2\tsicher' "$WORK/foto.txt" || fail "the installed photo reader read: $(cat "$WORK/foto.txt")"
fi
[ -f "$entry" ] || fail "no Start menu entry"
menu_entry_has_icon
"$wine" uninstaller --list 2>/dev/null | grep -q '|||Loknumerator' || fail "no entry to uninstall it"

# --help of the installed copy names the history in the user's data folder, in UTF-8 as
# loknummer writes, also to a file.
(cd "$installed" && "$wine" loknumerator.exe --help >"$WORK/hilfe.txt" 2>&1) || fail "--help: $(cat "$WORK/hilfe.txt")"
grep -q $'f\xc3\xbchrt eine Liste' "$WORK/hilfe.txt" || fail "--help is not UTF-8: $(od -c "$WORK/hilfe.txt" | head)"
grep -q 'Liste der Nummern: C:\\users\\[^\\]*\\AppData\\Roaming\\Loknumerator\\Statistik.log' "$WORK/hilfe.txt" ||
    fail "--help: $(cat "$WORK/hilfe.txt")"

# The installed window: a calculation lands in the user's data folder, nothing beside the program.
start_exe "$installed"
program=${PIDS[-1]}
sleep 1
calculate_103_245 "$MAIN"
wait_for_content "$history" '103 245-7\r\n'
files=$(cd "$installed" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$files" = "$expected" ] || fail "beside the installed program: $files"
kill "$program"
wait "$program" 2>/dev/null || true

# Uninstalled: the program's folder and its Start menu entry are gone, the history stays.
"$wine" msiexec /x "$msi" /qn >"$WORK/msiexec.log" 2>&1 || fail "uninstall: $(cat "$WORK/msiexec.log")"
[ ! -e "$installed" ] || fail "left after uninstalling: $(find "$installed")"
[ ! -e "$entry" ] || fail "the Start menu entry is left"
"$wine" uninstaller --list 2>/dev/null | grep -q 'Loknumerator' && fail "still listed to uninstall"
wait_for_content "$history" '103 245-7\r\n'
echo "1 passed, 0 failed"
