#!/usr/bin/env bash
# The Windows window in a program folder that its user cannot write, as "C:\Programme\…" is for
# a user without administrator rights: the list beside it is carried over into the user's data
# folder, the window says so once, in German, and the calculations are stored there; the
# program's folder stays as it was. $1 is the folder of the Windows build.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/winelib.sh"

dir="$WORK/Programme/Loknumerator"
mkdir -p "$dir"
cp "$BIN/loknumerator.exe" "$dir/"
printf '218 001-6\r\n' >"$dir/Statistik.log"
# Read-only for Wine: for root a read-only mount of its own, for anyone else the folder's bits.
if [ "$(id -u)" -eq 0 ]; then
    mount --bind -o ro "$dir" "$dir" || fail "a read-only bind mount failed"
    UNDO+=("umount '$dir'")
else
    chmod a-w "$dir"
    UNDO+=("chmod u+w '$dir'")
fi

start_exe "$dir"
main=$MAIN
notice=$(wait_window "Hinweis")
xdotool windowfocus --sync "$notice" 2>/dev/null || true
sleep 0.5
xdotool key Return
for _ in $(seq 50); do
    window_named "Hinweis" >/dev/null || break
    sleep 0.1
done
window_named "Hinweis" >/dev/null && fail "the notice did not close"

calculate_103_245 "$main"
history=""
for _ in $(seq 100); do
    history=$(find "$WINEPREFIX/drive_c/users" -path '*/Loknumerator/Statistik.log' 2>/dev/null | head -1)
    [ -n "$history" ] && grep -q '^103 245-7' "$history" && break
    sleep 0.1
done
[ -n "$history" ] || fail "no history in the user's folder; program output: $(cat "$WORK/program.log")"
case "$history" in
*/AppData/Roaming/Loknumerator/Statistik.log) ;;
*) fail "the history is at $history, not in the user's AppData" ;;
esac
wait_for_content "$history" '103 245-7\r\n218 001-6\r\n'
wait_for_content "$dir/Statistik.log" '218 001-6\r\n'
[ "$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')" = "Statistik.log loknumerator.exe " ] ||
    fail "left in the program's folder: $(ls -A "$dir")"

# Started again, the program keeps the user's list and says nothing more about it.
kill "${PIDS[-1]}" 2>/dev/null || true
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
start_exe "$dir"
sleep 3
window_named "Hinweis" >/dev/null && fail "the notice came again"
wait_for_content "$history" '103 245-7\r\n218 001-6\r\n'
echo "1 passed, 0 failed"
