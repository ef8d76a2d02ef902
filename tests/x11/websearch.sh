#!/usr/bin/env bash
# The web search hands the encoded address to the desktop's opener (xdg-open).
source "$(dirname "$0")/lib.sh"
start_x
install_opener

dir="$WORK/Programm"
copy_program "$dir"
printf '103 245-7\r\nA&B #1\r\n' >"$dir/Statistik.log"
start_program "$dir"
win=$(wait_window "Loknumerator 1.1.0")

# ListBox1's first row, then "Google Suche".
click "$win" 340 250
click "$win" 524 348
wait_for_content "$WORK/opened" 'https://www.google.com/search?q=103%%20245-7\n'

# The hand-edited entry below it: & and # stay inside the value.
xdotool windowfocus --sync "$win"
click "$win" 340 250
xdotool key Down
sleep 0.3
click "$win" 524 348
wait_for_content "$WORK/opened" 'https://www.google.com/search?q=103%%20245-7\nhttps://www.google.com/search?q=A%%26B%%20%%231\n'
echo "1 passed, 0 failed"
