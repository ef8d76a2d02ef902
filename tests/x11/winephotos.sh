#!/usr/bin/env bash
# Numbers from photos in the Windows window under Wine, as a Windows user meets it: the folder as
# the zip has it (the programs and tessdata\), Ctrl+O, a photo picked in Windows' own open
# dialog, the photo dialog lists its number, Enter stores it in the history. $1 is the folder of
# the Windows build; one built without the text recogniser is skipped (exit 77).
source "$(dirname "$0")/lib.sh"
if [ ! -f "$1/tessdata/eng.traineddata" ]; then
    echo "The Windows build in $1 reads no photos (built without Tesseract): skipped"
    exit 77
fi
source "$(dirname "$0")/winelib.sh"

fotos="$(cd "$(dirname "$0")/../support/photos/images" && pwd)"
dir="$WORK/Meine Loks"
mkdir -p "$dir/tessdata"
cp "$BIN/loknumerator.exe" "$dir/"
cp "$BIN/tessdata/eng.traineddata" "$dir/tessdata/"
start_exe "$dir"
main=$MAIN
sleep 1
xdotool windowfocus --sync "$main"
xdotool key ctrl+o
picker=""
for _ in $(seq 100); do
    picker=$(window_named "Fotos öffnen" || true)
    [ -n "$picker" ] && break
    sleep 0.1
done
[ -n "$picker" ] || fail "no open dialog; program output: $(cat "$WORK/program.log")"
sleep 0.5
# The name field, 40 pixels above the dialog's lower edge whatever its font.
height=$(xdotool getwindowgeometry --shell "$picker" | sed -n 's/^HEIGHT=//p')
click "$picker" 380 $((height - 40))
click "$picker" 380 $((height - 40))
xdotool key ctrl+a
xdotool type --delay 20 "Z:${fotos//\//\\}\\0002-clear.jpg"
xdotool key Return
# While it reads, its title says how far it is; then it is its own.
dialog=""
for _ in $(seq 300); do
    dialog=$(window_named "Nummern aus Fotos" || true)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "no photo dialog; program output: $(cat "$WORK/program.log")"
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_for_content "$dir/Statistik.log" '163 779-2\r\n'
files=$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$files" = "Statistik.log loknumerator.exe tessdata " ] || fail "left in the folder: $files"
echo "1 passed, 0 failed"
