#!/usr/bin/env bash
# An installed program is a self-contained folder: it starts from there and keeps its history
# beside itself; its desktop entry points into that folder.
source "$(dirname "$0")/lib.sh"
start_x

prefix="$WORK/Loknumerator 1.1.0"
cmake --install "$BIN/.." --prefix "$prefix" >/dev/null
for f in loknumerator loknummer loknummer.1 LICENSE.txt loknumerator.png loknumerator.desktop; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# The command line beside the window, and its manual.
[ "$("$prefix/loknummer" 103 245)" = "103 245-7" ] || fail "the installed loknummer does not compute"
man -l "$prefix/loknummer.1" >/dev/null 2>&1 || ! command -v man >/dev/null || fail "the manual page does not format"
grep -qx "Exec=\"$prefix/loknumerator\"" "$prefix/loknumerator.desktop" || fail "Exec does not point into the folder"
grep -qx "Icon=$prefix/loknumerator.png" "$prefix/loknumerator.desktop" || fail "Icon does not point into the folder"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/loknumerator.desktop" || fail "the desktop entry is not valid"
fi

# From the archive: the menu script writes an entry for wherever the folder was unpacked.
(cd "$BIN/.." && cpack -G TGZ -B "$WORK/dist" >/dev/null)
mkdir -p "$WORK/home/unpacked"
tar -xzf "$WORK/dist/loknumerator-1.1.0-linux.tar.gz" -C "$WORK/home/unpacked"
unpacked="$WORK/home/unpacked/loknumerator-1.1.0-linux"
[ -x "$unpacked/loknummer" ] || fail "the archive has no loknummer"
HOME="$WORK/home" XDG_DATA_HOME= "$unpacked/add-to-menu.sh" >/dev/null
entry="$WORK/home/.local/share/applications/loknumerator.desktop"
grep -qx "Exec=\"$unpacked/loknumerator\"" "$entry" || fail "the menu entry does not point into the unpacked folder"

start_program "$prefix"
win=$(wait_window "Loknumerator 1.1.0")
type_text "$win" 000
type_text "$win" 005
xdotool key Tab space
wait_for_content "$prefix/Statistik.log" '000 005-9\r\n'
echo "1 passed, 0 failed"
