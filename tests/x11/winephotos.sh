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
picker=$(wait_window "Fotos öffnen")
file_dialog_name "$picker" "Z:${fotos//\//\\}\\0002-clear.jpg"
# While it reads, its title says how far it is; then it is its own.
dialog=$(wait_window "Nummern aus Fotos")
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_for_content "$dir/Statistik.log" '163 779-2\r\n'
files=$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$files" = "Statistik.log loknumerator.exe tessdata " ] || fail "left in the folder: $files"
echo "1 passed, 0 failed"
