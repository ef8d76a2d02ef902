#!/usr/bin/env bash
# A portable install is a self-contained folder: it starts from there and keeps its history
# beside itself; its desktop entry points into that folder. The archive's menu script writes an
# entry for wherever the folder was unpacked, whatever the folder's name holds, and the menu
# starts exactly that program. $1 is the folder of a portable build's program.
source "$(dirname "$0")/lib.sh"
start_x

prefix="$WORK/Loknumerator 1.1.0"
cmake --install "$BIN/.." --prefix "$prefix" >/dev/null
expected=(LICENSE.txt LIESMICH.txt add-to-menu.sh loknumerator loknumerator.1 loknumerator.desktop
    loknumerator.desktop.in loknumerator.png loknummer loknummer.1)
# The photo reader and its module, where photos are read.
if [ -f "$BIN/lokrecogniser.so" ]; then expected+=(loknummer-foto lokrecogniser.so); fi
expected=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort | tr '\n' ' ')
[ "$(cd "$prefix" && LC_ALL=C ls -A | tr '\n' ' ')" = "$expected" ] || fail "installed: $(ls -A "$prefix")"
grep -qxF "$prefix/loknumerator.desktop" "$BIN/../install_manifest.txt" || fail "the entry is not in the manifest"
[ "$("$prefix/loknummer" 103 245)" = "103 245-7" ] || fail "the installed loknummer does not compute"
if [ -f "$BIN/lokrecogniser.so" ]; then
    photo="$(cd "$(dirname "$0")/../support/photos/images" && pwd)/0000-clear.jpg"
    [ "$("$prefix/loknummer" foto "$photo" 2>/dev/null)" = "$photo	283 311-9	sicher" ] ||
        fail "the installed loknummer does not read photos: $("$prefix/loknummer" foto "$photo" 2>&1)"
fi
grep -qx "Exec=\"$prefix/loknumerator\"" "$prefix/loknumerator.desktop" || fail "Exec does not point into the folder"
grep -qx "Icon=$prefix/loknumerator.png" "$prefix/loknumerator.desktop" || fail "Icon does not point into the folder"
desktop-file-validate "$prefix/loknumerator.desktop" || fail "the desktop entry is not valid"
# --help names the history beside the program.
"$prefix/loknumerator" --help | grep -qxF "Liste der Nummern: $prefix/Statistik.log" ||
    fail "--help: $("$prefix/loknumerator" --help)"

# From the archive, unpacked into folders with names that need quoting and escaping in an entry.
(cd "$BIN/.." && cpack -G TGZ -B "$WORK/dist" >/dev/null)
for name in 'Meine Programme & Co' 'Tools 100%' 'Geld $HOME' 'a|b' 'Sag "Hallo"' 'C:\Lok`s'; do
    home="$WORK/home"
    rm -rf "$home"
    mkdir -p "$home/$name"
    tar -xzf "$WORK/dist/loknumerator-1.1.0-linux.tar.gz" -C "$home/$name"
    unpacked="$home/$name/loknumerator-1.1.0-linux"
    [ -x "$unpacked/loknummer" ] || fail "the archive has no loknummer"
    HOME="$home" XDG_DATA_HOME= "$unpacked/add-to-menu.sh" >/dev/null || fail "add-to-menu.sh failed in $name"
    entry="$home/.local/share/applications/loknumerator.desktop"
    desktop-file-validate "$entry" || fail "the entry for $name is not valid: $(cat "$entry")"
    [ "$(ls -A "$home/.local/share/applications")" = loknumerator.desktop ] || fail "left beside the entry"
    # The menu's own launcher (GLib) starts the program in that folder: a stand-in records it.
    mv "$unpacked/loknumerator" "$unpacked/loknumerator.real"
    printf '#!/bin/sh\nprintf "%%s|%%s\\n" "$0" "$(pwd)" >"%s/started"\n' "$WORK" >"$unpacked/loknumerator"
    chmod +x "$unpacked/loknumerator"
    rm -f "$WORK/started"
    HOME="$home" gio launch "$entry" >/dev/null 2>&1 || fail "gio could not launch the entry for $name"
    for _ in $(seq 50); do [ -s "$WORK/started" ] && break; sleep 0.1; done
    [ "$(cat "$WORK/started" 2>/dev/null)" = "$unpacked/loknumerator|$unpacked" ] ||
        fail "the entry for $name started: $(cat "$WORK/started" 2>/dev/null || echo nothing)"
done

# A relative XDG_DATA_HOME is ignored (the default folder is taken); and where the folder has no
# program, the script says so, fails and adds nothing.
home="$WORK/home"
rm -rf "$home"
mkdir -p "$home/work"
tar -xzf "$WORK/dist/loknumerator-1.1.0-linux.tar.gz" -C "$home"
unpacked="$home/loknumerator-1.1.0-linux"
(cd "$home/work" && HOME="$home" XDG_DATA_HOME=data "$unpacked/add-to-menu.sh" >/dev/null) ||
    fail "add-to-menu.sh with a relative XDG_DATA_HOME failed"
[ -f "$home/.local/share/applications/loknumerator.desktop" ] && [ ! -e "$home/work/data" ] ||
    fail "a relative XDG_DATA_HOME was used: $(cd "$home" && find . -name '*.desktop')"
rm -rf "$home/.local" "$unpacked/loknumerator"
if HOME="$home" XDG_DATA_HOME= "$unpacked/add-to-menu.sh" >"$WORK/said" 2>&1; then
    fail "add-to-menu.sh without a program succeeded: $(cat "$WORK/said")"
fi
grep -q 'nothing was added' "$WORK/said" && ! grep -q 'Added' "$WORK/said" || fail "add-to-menu.sh said: $(cat "$WORK/said")"
[ ! -e "$home/.local/share/applications/loknumerator.desktop" ] || fail "an entry without a program"

start_program "$prefix"
win=$(wait_window "Loknumerator 1.1.0")
type_text "$win" 000
type_text "$win" 005
xdotool key Tab space
wait_for_content "$prefix/Statistik.log" '000 005-9\r\n'
echo "1 passed, 0 failed"
