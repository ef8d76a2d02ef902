#!/usr/bin/env bash
# The Debian package as a user meets it: lintian finds nothing to warn about; installed with
# dpkg, loknummer and the window run as a normal user, and the window keeps that user's history
# in the user's data folder, never beside /usr/bin (not when run by root either); the installed
# desktop entry and metainfo are valid; removed, it leaves nothing but the user's history.
# $1 is the folder of the package (build/dist). Installing needs root (as under CI).
source "$(dirname "$0")/../x11/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "Installing the package needs root: not tried"; exit 77; }
deb=$(ls "$BIN"/loknumerator_*_amd64.deb)
dpkg-query -W -f='${Status}' loknumerator 2>/dev/null | grep -q 'install ok installed' &&
    fail "loknumerator is installed already"

lintian --tag-display-limit 0 "$deb" >"$WORK/lintian" 2>/dev/null || true
grep -E '^[EW]: ' "$WORK/lintian" && fail "lintian: $(cat "$WORK/lintian")"

# What the program's features use is recommended: xdg-open for the web search, the design's
# font (Liberation Sans for Arial).
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in xdg-utils fonts-liberation2; do
    grep -qE "(^|, )$package(,|$| )" <<<"$recommends" || fail "the package does not recommend $package: $recommends"
done
# The portable archive holds stripped binaries, as the package does.
mkdir "$WORK/archive"
tar -xzf "$(ls "$BIN"/loknumerator-*-linux.tar.gz)" -C "$WORK/archive"
for binary in "$WORK"/archive/*/{loknumerator,loknummer,loknummer-foto,lokrecogniser.so}; do
    file -b "$binary" | grep -q ', stripped' || fail "not stripped in the archive: $(basename "$binary"): $(file -b "$binary")"
done
# Its read-me names the packages that its binaries need, the same as the README.
archive_packages() { sed -n '/sudo apt install/,/^$/p' "$WORK"/archive/*/LIESMICH.txt | tr -d '\\' |
    sed 's/sudo apt install//' | tr -s ' ' '\n' | grep . | sort; }
[ -n "$(archive_packages)" ] && [ "$(archive_packages)" = "$(readme_packages)" ] ||
    fail "LIESMICH.txt names $(archive_packages | tr '\n' ' '), the README $(readme_packages | tr '\n' ' ')"

trap 'dpkg -r loknumerator >/dev/null 2>&1 || true; cleanup' EXIT
dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
files=$(dpkg -L loknumerator)
id=de.loknumerator.Loknumerator
desktop-file-validate "/usr/share/applications/$id.desktop" || fail "the installed entry is not valid"
appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" >/dev/null || fail "the installed metainfo is not valid"

# A user of the machine, without an account entry, with a home of its own.
user=54321
home="$WORK/user"
mkdir -p "$home"
chown "$user:$user" "$home"
chmod 755 "$WORK"
# No session bus, and none autolaunched (with dbus-x11 installed) to outlive the test.
as_user() { setpriv --reuid=$user --regid=$user --clear-groups env -i HOME="$home" PATH=/usr/bin:/bin \
    LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 DISPLAY="${DISPLAY:-}" DBUS_SESSION_BUS_ADDRESS=disabled: "$@"; }
[ "$(as_user loknummer 103 245)" = "103 245-7" ] || fail "loknummer as a user"
# The installed programs find the photo reader's module where the package puts it.
cp "$(dirname "$0")/../support/photos/images/0000-clear.jpg" "$home/Lok.jpg"
[ "$(as_user loknummer foto "$home/Lok.jpg" 2>/dev/null)" = "$home/Lok.jpg	283 311-9	sicher" ] ||
    fail "loknummer foto as a user: $(as_user loknummer foto "$home/Lok.jpg" 2>&1)"

start_x
as_user loknumerator >"$WORK/program.log" 2>&1 &
PIDS+=($!)
win=$(wait_window "Loknumerator 1.1.0")
type_text "$win" 103
type_text "$win" 245
xdotool key Return
wait_for_content "$home/.local/share/Loknumerator/Statistik.log" '103 245-7\r\n'
# The installed window reads a photo too, with the module from the package's library folder.
# First the error box of the status bar's first tick, which says once that this user, without an
# account entry, has no name: OK goes on.
box=$(wait_window "Loknumerator")
xdotool windowfocus --sync "$box"
xdotool key Return
xdotool windowfocus --sync "$win"
xdotool key ctrl+o
picker=$(wait_window "Fotos öffnen")
type_text "$picker" "$home/Lok.jpg"
xdotool key Return
dialog=$(wait_window "Nummern aus Fotos")
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_for_content "$home/.local/share/Loknumerator/Statistik.log" '103 245-7\r\n283 311-9\r\n'
[ "$(stat -c %u "$home/.local/share/Loknumerator/Statistik.log")" = "$user" ] || fail "the history is not the user's"
[ ! -e /usr/bin/Statistik.log ] || fail "a history beside /usr/bin/loknumerator"
kill "${PIDS[-1]}"

# Root's copy too keeps its list in root's data folder.
mkdir -p "$WORK/root"
[ "$(HOME="$WORK/root" XDG_DATA_HOME= loknumerator --help | grep '^Liste')" = "Liste der Nummern: $WORK/root/.local/share/Loknumerator/Statistik.log" ] ||
    fail "root's history: $(HOME="$WORK/root" loknumerator --help)"

dpkg -r loknumerator >/dev/null || fail "dpkg -r failed"
while IFS= read -r f; do
    [ -f "$f" ] && fail "left after removal: $f"
done <<<"$files"
[ -f "$home/.local/share/Loknumerator/Statistik.log" ] || fail "the user's history went with the package"
echo "1 passed, 0 failed"
