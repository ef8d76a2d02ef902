#!/usr/bin/env bash
# Numbers from photos in the real program: Ctrl+O, photos picked in the file dialog, the photo
# dialog lists what it read, Enter takes the ticked ones into the history.
source "$(dirname "$0")/lib.sh"
start_x

fotos="$(cd "$(dirname "$0")/../support/photos/images" && pwd)"
dir="$WORK/Programm"
copy_program "$dir"
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")
xdotool windowfocus --sync "$win"
xdotool key ctrl+o
picker=$(wait_window "Fotos öffnen")
type_text "$picker" "$fotos/"
xdotool key Return
sleep 0.5
type_text "$picker" '"0002-clear.jpg" "0000-wrong.jpg" "0001-moderate.jpg" "0003-clear.jpg"'
xdotool key Return
# While it reads, its title says how far it is ("… – 2 von 4 gelesen"); then it is its own.
dialog=$(wait_window "Nummern aus Fotos")
if [ -n "${LOK_SHOTS:-}" ]; then
    import -window "$dialog" "$LOK_SHOTS/fotofenster.png"
fi
xdotool windowfocus --sync "$dialog"
xdotool key Return
wait_for_content "$dir/Statistik.log" '156 023-4\r\n163 779-2\r\n272 572-9\r\n'
kill "$PROGRAM"
echo "1 passed, 0 failed"
